enum Level<const N: usize, const M: u8 = 3>
where
    [u8; N]: Copy,
{
    Low,
    High = 4,
}
