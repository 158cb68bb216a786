// The floors of the expansion benchmark, included by the generated noop
// derive crate below its fixed texts. Each derive returns one fixed text's
// stream in one of three ways:
//
//   text    TokenStream::from_str of the whole text: what the host charges
//           for that much output and no less.
//   tokens  token by token through the API, from a tree of the text made at
//           the first call: the least that any adapter making each token
//           itself can cost.
//   runs    runs of text through from_str, broken at every token that
//           vexo_derive's output would give an input span (the type's name,
//           the field's type, a variant's name), which is made by itself, as
//           is every group that holds one: the adapter that passes template
//           text to from_str and splices the input's tokens in.

use std::cell::RefCell;
use std::collections::HashMap;

use proc_macro::{Delimiter, Group, Ident, Literal, Punct, Spacing, Span, TokenStream, TokenTree};

enum Node {
    Ident(String, bool),
    Punct(char, Spacing),
    Literal(String),
    // The bool: whether the group holds a token that would carry an input span.
    Group(Delimiter, Vec<Node>, bool),
}

fn own(stream: TokenStream) -> Vec<Node> {
    stream
        .into_iter()
        .map(|tree| match tree {
            TokenTree::Ident(ident) => {
                let text = ident.to_string();
                match text.strip_prefix("r#") {
                    Some(name) => Node::Ident(name.to_owned(), true),
                    None => Node::Ident(text, false),
                }
            }
            TokenTree::Punct(punct) => Node::Punct(punct.as_char(), punct.spacing()),
            TokenTree::Literal(literal) => Node::Literal(literal.to_string()),
            TokenTree::Group(group) => {
                let inner = own(group.stream());
                let holds = inner.iter().any(|n| match n {
                    Node::Group(_, _, holds) => *holds,
                    Node::Ident(name, _) => from_input(name),
                    _ => false,
                });
                Node::Group(group.delimiter(), inner, holds)
            }
        })
        .collect()
}

fn from_input(name: &str) -> bool {
    name == "Fixed"
        || name == "f64"
        || (name.starts_with('V') && name[1..].bytes().all(|b| b.is_ascii_digit()))
}

thread_local! {
    static TREES: RefCell<HashMap<usize, &'static [Node]>> = RefCell::new(HashMap::new());
}

fn tree_of(text: &'static str) -> &'static [Node] {
    TREES.with(|trees| {
        *trees
            .borrow_mut()
            .entry(text.as_ptr() as usize)
            .or_insert_with(|| {
                Box::leak(own(text.parse().expect("the fixed text lexes")).into_boxed_slice())
            })
    })
}

pub fn text(text: &'static str) -> TokenStream {
    text.parse().expect("the fixed text lexes")
}

pub fn tokens(text: &'static str) -> TokenStream {
    build_tokens(tree_of(text))
}

pub fn runs(text: &'static str) -> TokenStream {
    build_runs(tree_of(text))
}

fn build_tokens(nodes: &[Node]) -> TokenStream {
    let mut trees = Vec::with_capacity(nodes.len());
    for node in nodes {
        trees.push(match node {
            Node::Ident(name, raw) => TokenTree::Ident(if *raw {
                Ident::new_raw(name, Span::call_site())
            } else {
                Ident::new(name, Span::call_site())
            }),
            Node::Punct(ch, spacing) => TokenTree::Punct(Punct::new(*ch, *spacing)),
            Node::Literal(text) => TokenTree::Literal(text.parse::<Literal>().expect("a literal")),
            Node::Group(delimiter, inner, _) => {
                TokenTree::Group(Group::new(*delimiter, build_tokens(inner)))
            }
        });
    }
    trees.into_iter().collect()
}

fn build_runs(nodes: &[Node]) -> TokenStream {
    let mut pieces: Vec<TokenStream> = Vec::new();
    let mut run = String::new();
    for node in nodes {
        match node {
            Node::Group(delimiter, inner, true) => {
                flush(&mut run, &mut pieces);
                let group = Group::new(*delimiter, build_runs(inner));
                pieces.push(TokenStream::from(TokenTree::Group(group)));
            }
            Node::Ident(name, false) if from_input(name) => {
                flush(&mut run, &mut pieces);
                pieces.push(TokenStream::from(TokenTree::Ident(Ident::new(
                    name,
                    Span::call_site(),
                ))));
            }
            other => print(other, &mut run),
        }
    }
    flush(&mut run, &mut pieces);
    pieces.into_iter().collect()
}

fn flush(run: &mut String, pieces: &mut Vec<TokenStream>) {
    if !run.is_empty() {
        pieces.push(run.parse().expect("a run lexes"));
        run.clear();
    }
}

fn print(node: &Node, out: &mut String) {
    match node {
        Node::Ident(name, raw) => {
            if *raw {
                out.push_str("r#");
            }
            out.push_str(name);
            out.push(' ');
        }
        Node::Punct(ch, spacing) => {
            out.push(*ch);
            if *spacing == Spacing::Alone {
                out.push(' ');
            }
        }
        Node::Literal(text) => {
            out.push_str(text);
            out.push(' ');
        }
        Node::Group(delimiter, inner, _) => {
            let (open, close) = match delimiter {
                Delimiter::Parenthesis => ("(", ")"),
                Delimiter::Brace => ("{", "}"),
                Delimiter::Bracket => ("[", "]"),
                Delimiter::None => ("", ""),
            };
            out.push_str(open);
            for n in inner {
                print(n, out);
            }
            out.push_str(close);
            out.push(' ');
        }
    }
}
