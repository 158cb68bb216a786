/* The C ABI between the host adapter and the engine: one call per derive.
 *
 * Wire format. A token stream travels as an array of 16-byte records and a
 * text arena, in the order of a depth-first walk; a group's record is
 * followed by its contents and holds the index one past them.
 *
 *   field  bytes  Ident            Punct          Literal          Group
 *   kind   1      0                1              2                3
 *   sub    1      1 if raw         0 alone,       literal kind     0 ( ) 1 { }
 *                                  1 joint        (any value; the  2 [ ] 3 invisible
 *                                                 engine re-reads
 *                                                 the text)
 *   pad    2      0                0              0                0
 *   span   4      span handle      span handle    span handle      span handle
 *   a      4      text offset      the character  text offset      index one past contents
 *   b      4      text length      0              text length      0
 *
 * The numbers of the kinds, the delimiters, the statuses and the call-site
 * handle are the rows of engine/tables/wire.def; those of the literal kinds
 * the order of engine/tables/literal_kinds.def.
 *
 * Span handles are opaque to the engine: the adapter numbers the spans of one
 * call, and the engine copies them to output tokens taken from the input.
 * Tokens the engine makes carry VEXO_CALL_SITE. An identifier's text never
 * includes `r#`; in the input it is a name the host lexed, which the engine
 * holds only to being UTF-8, not empty and, when raw, one that `r#` may
 * prefix, while the output's names are ones the host accepts (XID rules,
 * `$crate`, or characters of the input's names). A literal's text is its
 * source text, suffix included.
 *
 * Worked example: `A(r#x, 'c')` with spans 0..4 and text "Ax'c'":
 *
 *   0  kind 0 sub 0 span 0 a 0 b 1    A
 *   1  kind 3 sub 0 span 1 a 5 b 0    ( ... ) holding records 2..4
 *   2  kind 0 sub 1 span 2 a 1 b 1    r#x
 *   3  kind 1 sub 0 span 3 a 44 b 0   ,
 *   4  kind 2 sub 2 span 4 a 2 b 3    'c'
 *
 * Every entry is noexcept: the engine catches everything and reports it as a
 * status and a message. An output is freed exactly once, by vexo_output_free.
 */
#ifndef VEXO_FFI_H
#define VEXO_FFI_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* wire.def's call-site handle; vexo_ffi.cpp checks that the two agree. */
#define VEXO_CALL_SITE 0xFFFFFFFFu

typedef struct vexo_token {
  uint8_t kind;
  uint8_t sub;
  uint16_t pad;
  uint32_t span;
  uint32_t a;
  uint32_t b;
} vexo_token;

/* VEXO_OK, VEXO_ABORT, VEXO_INVALID_INPUT and VEXO_INTERNAL, each explained
 * in engine/tables/wire.def. */
typedef enum vexo_status {
#define VEXO_STATUS(STATUS, number) VEXO_##STATUS = number,
#include "engine/tables/wire.def"
} vexo_status;

typedef struct vexo_output {
  vexo_status status;
  const vexo_token* tokens; /* status VEXO_OK: the output stream */
  size_t token_count;
  const char* text; /* arena for the output's identifier and literal text */
  size_t text_len;
  const char* message; /* any other status: UTF-8 text, not NUL-terminated */
  size_t message_len;
  /* status VEXO_ABORT: the span handle of the input token that the message is
   * about, for the host to report it there; VEXO_CALL_SITE (as for every other
   * status) when it is about the derive as a whole. */
  uint32_t span;
} vexo_output;

/* Runs the derive named `derive` (e.g. "FromPrimitive") on one type
 * definition. Returns an output that the caller frees with vexo_output_free,
 * or NULL when not even that could be allocated. */
vexo_output* vexo_expand(const char* derive, size_t derive_len, const vexo_token* tokens, size_t token_count,
                         const char* text, size_t text_len);

void vexo_output_free(vexo_output* output);

#ifdef __cplusplus
}
#endif

#endif /* VEXO_FFI_H */
