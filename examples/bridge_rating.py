"""Rating curves of a two-pier road bridge over a small river at two tailwaters,
printed as tables and, when matplotlib is installed, drawn to bridge_rating.png.

The river has a 60 ft main channel with grassed overbanks; the deck's underside (low
chord) stands at 106 ft and the road on top (high chord) at 109 ft. A rating curve
holds the tailwater fixed and answers the upstream water surface for each discharge:
with the tailwater at 103.5 ft, below the deck, the flow passes between the piers
(low flow, classes A and B); with the tailwater at 107 ft, against the deck, it is
pressure flow until the upstream water surface reaches the road, then weir flow.

    python3 examples/bridge_rating.py [plot.png]
"""

import json
import sys

import _velmora
from plotting import plot


def river_section(station, bed):
    """A surveyed section in feet: a main channel 60 ft wide at the bed and 7 ft deep,
    overbanks rising from bed + 7 to bed + 8 and valley walls to bed + 14; Manning n
    0.035 in the channel and 0.06 on the overbanks."""
    return {
        "station": station,
        "x": [0, 100, 160, 170, 230, 240, 300, 400],
        "y": [bed + 14, bed + 8, bed + 7, bed, bed, bed + 7, bed + 8, bed + 14],
        "n_stations": [0, 160, 240],
        "n_values": [0.06, 0.035, 0.06],
        "unit_system": "USCustomary",
    }


BRIDGE = {
    "q_values": [500, 1000, 2000, 3000, 4000, 5000, 6000, 7000],
    "units": "USCustomary",
    "xs_up": river_section(1060.0, 96.0),
    "xs_down": river_section(1000.0, 95.9),
    "z_up": 96.0,
    "z_down": 95.9,
    "low_chord": 106.0,
    "high_chord": 109.0,
    "length": 40.0,
    "num_piers": 2,
    "pier_width": 3.0,
    "pier_shape_type": 1,  # semicircular nose and tail
    "pier_stations": [190.0, 210.0],
    "low_flow_method": 0,  # automatic: Yarnell with piers
    "high_flow_method": 0,  # pressure and weir flow
    "weir_coeff": 2.6,  # ft^0.5/s, flow over the road
}


TAILWATERS = (103.5, 107.0)  # ft


def rating_curve(tw_wsel):
    document = {**BRIDGE, "tw_wsel": tw_wsel}
    return json.loads(_velmora.compute_bridge_rating_curve_json(json.dumps(document)))


def print_table(result):
    print(f"\ntailwater {result['wsel_down'][0]:.2f} ft")
    print(f"{'Q (cfs)':>9} {'WS up (ft)':>11} {'TW (ft)':>8} {'loss (ft)':>10}  regime")
    for q, wsel, tw, loss, regime in zip(
        result["q"], result["wsel"], result["wsel_down"], result["head_losses"], result["flow_regimes"]
    ):
        print(f"{q:9.0f} {wsel:11.3f} {tw:8.2f} {loss:10.3f}  {regime}")


# One marker per flow regime, so that every point shows its regime without a label.
REGIME_MARKERS = {"low_a": "o", "low_b": "s", "low_c": "v", "pressure": "^", "weir": "D", "energy": "P"}
REGIME_NAMES = {
    "low_a": "low flow, class A", "low_b": "low flow, class B", "low_c": "low flow, class C",
    "pressure": "pressure flow", "weir": "flow over the deck", "energy": "energy method",
}


def draw(plt, results):
    """Rating curves: upstream water surface against discharge, the regime of each point
    by its marker, with the tailwaters and the deck."""
    fig, ax = plt.subplots(figsize=(7, 4.5))
    for result in results:
        tw = result["wsel_down"][0]
        line = ax.plot(result["q"], result["wsel"], "-", label=f"upstream, tailwater {tw:g} ft")[0]
        ax.plot(result["q"], result["wsel_down"], "--", color=line.get_color(), lw=1, label=f"tailwater {tw:g} ft")
        for regime, marker in REGIME_MARKERS.items():
            points = [(q, w) for q, w, r in zip(result["q"], result["wsel"], result["flow_regimes"]) if r == regime]
            if points:
                ax.plot(*zip(*points), marker, color=line.get_color(), ms=6)
    seen = {r for result in results for r in result["flow_regimes"]}
    for regime, marker in REGIME_MARKERS.items():
        if regime in seen:  # a legend entry per regime that occurs, in a neutral colour
            ax.plot([], [], marker, color="dimgrey", ls="none", label=f"{regime}: {REGIME_NAMES[regime]}")
    ax.axhline(BRIDGE["low_chord"], color="grey", lw=1, label="low chord")
    ax.axhline(BRIDGE["high_chord"], color="black", lw=1, label="high chord")
    ax.set_xlabel("discharge (cfs)")
    ax.set_ylabel("elevation (ft)")
    ax.set_title("Bridge rating curve")
    ax.legend(loc="upper left", bbox_to_anchor=(1.02, 1.0), borderaxespad=0.0, fontsize=8)
    return fig


def main(plot_path="bridge_rating.png"):
    results = [rating_curve(tw) for tw in TAILWATERS]
    for result in results:
        print_table(result)
    if plot_path:
        plot(draw, plot_path, results)
    return results


if __name__ == "__main__":
    main(*sys.argv[1:2])
