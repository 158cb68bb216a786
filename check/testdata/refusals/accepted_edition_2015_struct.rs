// accepted (edition 2015)
// words that later editions reserve, bare trait objects and `dyn` as a name
struct Edition2015 { async: u8, await: u8, dyn: u8, try: u8, gen: u8, objects: Box<Trait + Send>, path: Box<dyn::Foo>, function: &'static Fn(u8) -> u8, bounded: Box<Fn() + 'static>, named: dyn, parenthesized: &'static (Trait + Sync), paths: (async::Foo, try::Bar) }
