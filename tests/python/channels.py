"""Rectangular channel sections for test documents, and Manning's normal depth of such a
channel worked independently of the engine."""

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


def rectangle(station, bed, width, units="Metric", wall=10.0, n=0.03):
    """A rectangular channel section: vertical walls `wall` high over a flat bed."""
    return {
        "station": station,
        "x": [0.0, 0.0, width, width],
        "y": [bed + wall, bed, bed, bed + wall],
        "n_stations": [0.0],
        "n_values": [n],
        "unit_system": units,
    }
