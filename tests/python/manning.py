"""Manning's normal depth of a rectangular channel, worked independently of the engine."""

import math


def normal_depth(q, width, n, slope):
    """Normal depth (m) of a rectangle by bisection on Q = A R^(2/3) S^(1/2) / n, SI."""
    lo, hi = 1e-6, 10.0
    for _ in range(200):
        y = (lo + hi) / 2
        a = width * y
        r = a / (width + 2 * y)
        if a * r ** (2 / 3) * math.sqrt(slope) / n < q:
            lo = y
        else:
            hi = y
    return (lo + hi) / 2
