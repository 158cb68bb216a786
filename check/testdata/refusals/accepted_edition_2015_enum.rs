// accepted (edition 2015)
enum Edition2015 { async, await, dyn, try, gen }
