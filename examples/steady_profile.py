"""A steady water-surface profile along 4,500 ft of river with a road culvert and a
bridge, printed as a table and, when matplotlib is installed, drawn with the bed, the
critical-depth line, the culvert under its road and the bridge deck, and the culvert
close up, to steady_profile.png.

Ten surveyed sections 500 ft apart on a bed slope of 0.002; 2,500 cfs in subcritical
flow from normal depth at the downstream end. A road embankment at station 3,250 ft
passes the river through three 10 ft by 8 ft box culverts and overtops at 116 ft; a
two-pier bridge 40 ft long crosses at station 1,250 ft, centred on that station (it
has no face sections).

    python3 examples/steady_profile.py [plot.png]
"""

import json
import sys

import _velmora
from plotting import plot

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
        # The culvert between the sections at 3,500 and 3,000 ft, 80 ft long, its
        # inverts on the bed at its two ends.
        "culvert_stations": [3250.0],
        "culvert_z_ups": [bed_at(3290.0)],
        "culvert_z_downs": [bed_at(3210.0)],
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
        # The bridge between the sections at 1,500 and 1,000 ft; without face sections
        # it is centred on its station, its faces 20 ft either side.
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


def culvert_outline(doc):
    """The culvert seen along the river: its barrels from the inverts up to the crown,
    the barrel length centred on the culvert's station, and the road's crest."""
    station, half = doc["culvert_stations"][0], doc["culvert_lengths"][0] / 2
    ends = [station + half, station - half]
    inverts = [doc["culvert_z_ups"][0], doc["culvert_z_downs"][0]]
    crowns = [z + doc["culvert_rises"][0] for z in inverts]
    return ends, inverts, crowns, doc["culvert_crest_elevs"][0]


def draw_reach(ax, doc, result):
    stations = [s["station"] for s in doc["cross_sections"]]
    ax.plot(stations, [min(s["y"]) for s in doc["cross_sections"]], color="saddlebrown", label="bed")
    ax.plot(stations, result["critical_wsel"], "r--", lw=1, label="critical water surface")
    # The water surface is drawn between neighbouring sections, but not across the road:
    # the culvert's headwater and tailwater stand on either side of it.
    culvert = doc["culvert_stations"][0]
    upstream = [i for i, s in enumerate(stations) if s > culvert]
    downstream = [i for i, s in enumerate(stations) if s < culvert]
    for k, part in enumerate((upstream, downstream)):
        ax.plot([stations[i] for i in part], [result["wsel"][i] for i in part], "b-o", ms=3,
                label="water surface" if k == 0 else None)
    ends, inverts, crowns, crest = culvert_outline(doc)
    ax.fill_between(ends, inverts, [crest, crest], color="darkgrey", label="road embankment")
    ax.fill_between(ends, inverts, crowns, facecolor="white", edgecolor="black", lw=0.8,
                    label=f"culvert: {doc['culvert_barrels'][0]} box barrels "
                          f"{doc['culvert_spans'][0]:g} x {doc['culvert_rises'][0]:g} ft")
    ax.plot(ends, [crest, crest], color="black", lw=2, label=f"road crest {crest:g} ft")
    for station, low, high in zip(doc["bridge_stations"], doc["bridge_low_chords"], doc["bridge_high_chords"]):
        half = doc["bridge_lengths"][0] / 2  # no face sections: the bridge is centred on its station
        ax.fill_between([station + half, station - half], low, high, color="dimgrey", label="bridge deck")
    ax.set_xlabel("river station (ft)")
    ax.set_ylabel("elevation (ft)")
    ax.invert_xaxis()  # flow from left (upstream) to right


def draw(plt, doc, result):
    """The profile along the reach with the bed, the critical-depth line, the culvert
    under its road and the bridge deck; below it, the road culvert close up."""
    fig, (reach, close) = plt.subplots(2, 1, figsize=(8, 7), gridspec_kw={"height_ratios": (3, 2)})
    draw_reach(reach, doc, result)
    reach.set_title(f"Steady profile, {FLOW:.0f} cfs")
    reach.legend(loc="upper left", bbox_to_anchor=(1.02, 1.0), borderaxespad=0.0, fontsize=8)
    draw_reach(close, doc, result)
    culvert = doc["culvert_stations"][0]
    close.set_xlim(culvert + 300.0, culvert - 300.0)
    close.set_ylim(bed_at(culvert - 300.0) - 1.0, max(result["wsel"]) + 1.0)
    close.set_title("Around the road culvert", fontsize=10)
    fig.tight_layout()
    return fig


def main(plot_path="steady_profile.png"):
    doc = document()
    result = solve(doc)
    print_table(doc, result)
    if plot_path:
        plot(draw, plot_path, doc, result)
    return result


if __name__ == "__main__":
    main(*sys.argv[1:2])
