/* Adler-32 of a byte buffer: a small piece of C for the -sys crate. */
#include <stddef.h>
#include <stdint.h>

uint32_t checksum_adler32(const unsigned char *data, size_t len) {
    uint32_t a = 1, b = 0;
    for (size_t i = 0; i < len; ++i) {
        a = (a + data[i]) % 65521u;
        b = (b + a) % 65521u;
    }
    return (b << 16) | a;
}
