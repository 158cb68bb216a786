//! The same loop of Float arithmetic on `f64` and on a newtype of it with
//! the derived impls, timed in turns; the median time of each and their
//! ratio. The two must also compute bit-identical results.
//!
//! Usage: cargo run --release [-- ROUNDS]

use std::hint::black_box;
use std::ops::{Add, Mul, Sub};
use std::time::Instant;

use vexo_traits::Float;

#[derive(vexo_derive::Float, vexo_derive::VexoOps, Clone, Copy, PartialEq, PartialOrd, Debug)]
struct Meters(f64);

/// Float methods and operators on every element, each step feeding the next.
#[inline(never)]
fn kernel<T>(xs: &[T], scale: T) -> T
where
    T: Float + Copy + Add<Output = T> + Sub<Output = T> + Mul<Output = T>,
{
    let mut acc = xs[0];
    for &x in xs {
        let y = x.abs().sqrt().mul_add(scale, acc.sin());
        acc = (acc * scale + y).max(x - y).min(x.exp() + y);
    }
    acc
}

fn median(mut v: Vec<f64>) -> f64 {
    v.sort_by(f64::total_cmp);
    v[v.len() / 2]
}

fn main() {
    let rounds: usize = std::env::args()
        .nth(1)
        .and_then(|a| a.parse().ok())
        .unwrap_or(21);
    let n = 1 << 20;
    let raw: Vec<f64> = (0..n)
        .map(|i| ((i * 7919) % 1000) as f64 / 997.0 - 0.5)
        .collect();
    let wrapped: Vec<Meters> = raw.iter().map(|&x| Meters(x)).collect();

    let (mut plain, mut newtype) = (Vec::new(), Vec::new());
    for round in 0..rounds {
        // Alternate which goes first, so that neither always runs on a warm core.
        for which in [round % 2, 1 - round % 2] {
            let start = Instant::now();
            if which == 0 {
                let r = kernel(black_box(&raw), black_box(0.999));
                black_box(r);
                plain.push(start.elapsed().as_secs_f64());
            } else {
                let r = kernel(black_box(&wrapped), black_box(Meters(0.999)));
                black_box(r);
                newtype.push(start.elapsed().as_secs_f64());
            }
        }
    }
    let same = kernel(&raw, 0.999).to_bits() == kernel(&wrapped, Meters(0.999)).0.to_bits();
    let (p, w) = (median(plain), median(newtype));
    println!("{n} elements, median of {rounds} rounds");
    println!("f64      {:8.3} ms", p * 1e3);
    println!("Meters   {:8.3} ms", w * 1e3);
    println!("Meters/f64 {:.3}", w / p);
    println!("bit-identical results: {same}");
    assert!(same, "the newtype loop computed something else");
}
