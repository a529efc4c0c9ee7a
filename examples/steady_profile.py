"""A steady water-surface profile along 4,500 ft of river with a road culvert and a
bridge, printed as a table and, when matplotlib is installed, drawn with the bed and
the critical-depth line to steady_profile.png.

Ten surveyed sections 500 ft apart on a bed slope of 0.002; 2,500 cfs in subcritical
flow from normal depth at the downstream end. A road embankment at station 3,250 ft
passes the river through three 10 ft by 8 ft box culverts and overtops at 116 ft; a
two-pier bridge 40 ft long crosses at station 1,250 ft.

    python3 examples/steady_profile.py [plot.png]
"""

import json
import sys

import _velmora
from plotting import pyplot

SLOPE = 0.002
FLOW = 2500.0  # cfs


def bed_at(station):
    return 100.0 + SLOPE * station


def river_section(station):
    """A surveyed section in feet: a main channel 60 ft wide at the bed and 7 ft deep,
    overbanks rising 1 ft to the valley walls; Manning n 0.035 in the channel and 0.06
    on the overbanks."""
    bed = bed_at(station)
    return {
        "station": station,
        "x": [0, 100, 160, 170, 230, 240, 300, 400],
        "y": [bed + 14, bed + 8, bed + 7, bed, bed, bed + 7, bed + 8, bed + 14],
        "n_stations": [0, 160, 240],
        "n_values": [0.06, 0.035, 0.06],
        "unit_system": "USCustomary",
    }


def document():
    stations = [4500.0 - 500.0 * i for i in range(10)]
    return {
        "cross_sections": [river_section(s) for s in stations],
        "flow_rate": FLOW,
        "regime": 0,  # subcritical
        "downstream_bc_type": 2,  # normal depth
        "downstream_bc_slope": SLOPE,
        # The culvert between the sections at 3,500 and 3,000 ft.
        "culvert_stations": [3250.0],
        "culvert_shape_types": [1],  # box
        "culvert_barrels": [3],
        "culvert_spans": [10.0],
        "culvert_rises": [8.0],
        "culvert_lengths": [80.0],
        "culvert_roughness_ns": [0.013],
        "culvert_entrance_loss_coeffs": [0.4],
        "culvert_exit_loss_coeffs": [1.0],
        "culvert_crest_elevs": [116.0],
        "culvert_weir_lengths": [300.0],
        # The bridge between the sections at 1,500 and 1,000 ft; its faces lie 20 ft
        # either side of its station.
        "bridge_stations": [1250.0],
        "bridge_lengths": [40.0],
        "bridge_low_chords": [bed_at(1250.0) + 10.0],
        "bridge_high_chords": [bed_at(1250.0) + 13.0],
        "bridge_num_piers": [2],
        "bridge_pier_widths": [3.0],
        "bridge_pier_shapes": [1],  # semicircular nose and tail
        "bridge_pier_stations": [[190.0, 210.0]],
    }


def solve(doc):
    return json.loads(_velmora.solve_steady_json(json.dumps(doc)))


def print_table(doc, result):
    print(f"{'station':>8} {'bed':>8} {'WS':>8} {'crit WS':>8} {'V (ft/s)':>9} {'Froude':>7}")
    rows = zip(doc["cross_sections"], result["wsel"], result["critical_wsel"], result["velocity"], result["froude"])
    for section, wsel, critical, velocity, froude in rows:
        print(
            f"{section['station']:8.0f} {min(section['y']):8.2f} {wsel:8.2f} {critical:8.2f} "
            f"{velocity:9.2f} {froude:7.3f}"
        )
    print(
        f"culvert at {doc['culvert_stations'][0]:.0f} ft: {result['culvert_control_types'][0]} control, "
        f"{result['culvert_q_barrels'][0]:.0f} cfs in the barrels, {result['culvert_q_weirs'][0]:.0f} cfs over the road"
    )


def plot(doc, result, path):
    """Water-surface profile with the bed and the critical-depth line."""
    plt = pyplot()
    if plt is None:
        return False
    stations = [s["station"] for s in doc["cross_sections"]]
    fig, ax = plt.subplots(figsize=(8, 4.5))
    ax.plot(stations, [min(s["y"]) for s in doc["cross_sections"]], color="saddlebrown", label="bed")
    ax.plot(stations, result["critical_wsel"], "r--", lw=1, label="critical water surface")
    ax.plot(stations, result["wsel"], "b-o", ms=3, label="water surface")
    for station in doc["culvert_stations"]:
        ax.axvline(station, color="grey", ls=":", lw=1)
        ax.annotate("culvert", (station, ax.get_ylim()[1]), ha="center", va="top", fontsize=8)
    for station, low, high in zip(doc["bridge_stations"], doc["bridge_low_chords"], doc["bridge_high_chords"]):
        half = doc["bridge_lengths"][0] / 2
        ax.fill_between([station - half, station + half], low, high, color="grey", alpha=0.6, label="bridge deck")
    ax.set_xlabel("river station (ft)")
    ax.set_ylabel("elevation (ft)")
    ax.set_title(f"Steady profile, {FLOW:.0f} cfs")
    ax.invert_xaxis()  # flow from left (upstream) to right
    ax.legend(fontsize=8)
    fig.tight_layout()
    fig.savefig(path, dpi=120)
    plt.close(fig)
    return True


def main(plot_path="steady_profile.png"):
    doc = document()
    result = solve(doc)
    print_table(doc, result)
    if plot_path and plot(doc, result, plot_path):
        print(f"plot saved to {plot_path}")
    return result


if __name__ == "__main__":
    main(*sys.argv[1:2])
