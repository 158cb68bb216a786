enum Shape { Dot, Line(f64), Rect { w: f64 } }
