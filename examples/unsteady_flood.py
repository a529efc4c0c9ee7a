"""A flood wave routed through 2 km of river, printed as a table every 10 minutes and,
when matplotlib is installed, drawn as stage and discharge hydrographs to
unsteady_flood.png.

Metric units: eleven sections 200 m apart on a bed slope of 0.001, a 30 m channel
with overbanks. The inflow rises from 20 to 120 m³/s in 40 minutes and falls back in
80; the downstream stage follows the normal depth of the flow arriving there, 20
minutes later. Two hours in one-minute steps, from the steady profile of the base
flow. (The engine prints diagnostic lines for its first five steps.)

    python3 examples/unsteady_flood.py [plot.png]
"""

import json
import sys

import _velmora
from plotting import pyplot

SLOPE = 0.001
MANNING_N = 0.035
WIDTH = 30.0  # m, channel bed
BASE_FLOW = 20.0  # m³/s
PEAK_FLOW = 120.0
DT = 60.0  # s
STEPS = 120
LAG_STEPS = 20  # travel time of the wave to the downstream end, in steps


def bed_at(station):
    return 50.0 + SLOPE * station


def river_section(station):
    """A section in metres: a 30 m channel 3 m deep with 1:2 banks, overbanks 40 m
    wide on either side rising to valley walls; n 0.035 throughout."""
    bed = bed_at(station)
    return {
        "station": station,
        "x": [0, 40, 46, 76, 82, 122],
        "y": [bed + 5, bed + 3, bed, bed, bed + 3, bed + 5],
        "n_stations": [],
        "n_values": [],
        "unit_system": "Metric",
    }


def inflow(step):
    """Triangular hydrograph: the peak 40 steps in, back to base flow 80 steps later."""
    rise, fall = 40, 80
    if step <= rise:
        return BASE_FLOW + (PEAK_FLOW - BASE_FLOW) * step / rise
    if step <= rise + fall:
        return PEAK_FLOW - (PEAK_FLOW - BASE_FLOW) * (step - rise) / fall
    return BASE_FLOW


def normal_stage(q):
    """Normal depth in a wide rectangular channel of the channel's width, above the
    downstream bed: q = (1/n) B y^(5/3) S^(1/2)."""
    depth = (q * MANNING_N / (WIDTH * SLOPE**0.5)) ** 0.6
    return bed_at(0.0) + depth


def document():
    stations = [2000.0 - 200.0 * i for i in range(11)]
    return {
        "cross_sections": [river_section(s) for s in stations],
        # Only whether this list is empty matters: not empty, the start state is the
        # steady profile of initial_q[0].
        "initial_wsel": [normal_stage(BASE_FLOW)] * len(stations),
        "initial_q": [BASE_FLOW] * len(stations),
        "dt": DT,
        "num_steps": STEPS,
        "upstream_q_hydrograph": [inflow(s) for s in range(STEPS)],
        "downstream_wsel_hydrograph": [normal_stage(inflow(max(s - LAG_STEPS, 0))) for s in range(STEPS)],
        "max_spacing": 100.0,
    }


def solve(doc):
    return json.loads(_velmora.solve_unsteady_json(json.dumps(doc)))


def print_table(doc, result):
    up, mid, down = 0, len(doc["cross_sections"]) // 2, len(doc["cross_sections"]) - 1
    stations = [doc["cross_sections"][i]["station"] for i in (up, mid, down)]
    print(f"Courant number {result['max_courant']}, recommended time step {result['recommended_dt']} s")
    print(f"{'time (min)':>10} " + " ".join(f"{'Q ' + format(s, '.0f'):>9} {'WS ' + format(s, '.0f'):>9}" for s in stations))
    for step in range(9, STEPS, 10):
        wsel, q = result["wsel"][step], result["q"][step]
        minutes = (step + 1) * DT / 60
        print(f"{minutes:10.0f} " + " ".join(f"{q[i]:9.2f} {wsel[i]:9.3f}" for i in (up, mid, down)))


def plot(doc, result, path):
    """Stage and discharge hydrographs at the upstream, middle and downstream sections."""
    plt = pyplot()
    if plt is None:
        return False
    minutes = [(s + 1) * DT / 60 for s in range(len(result["wsel"]))]
    picks = (0, len(doc["cross_sections"]) // 2, len(doc["cross_sections"]) - 1)
    fig, (stage_ax, flow_ax) = plt.subplots(2, 1, sharex=True, figsize=(7, 6))
    for i in picks:
        label = f"station {doc['cross_sections'][i]['station']:.0f} m"
        stage_ax.plot(minutes, [row[i] for row in result["wsel"]], label=label)
        flow_ax.plot(minutes, [row[i] for row in result["q"]], label=label)
    flow_ax.plot(minutes, doc["upstream_q_hydrograph"][: len(minutes)], "k:", lw=1, label="inflow")
    stage_ax.set_ylabel("water surface (m)")
    flow_ax.set_ylabel("discharge (m³/s)")
    flow_ax.set_xlabel("time (min)")
    stage_ax.set_title("Flood wave")
    stage_ax.legend(fontsize=8)
    flow_ax.legend(fontsize=8)
    fig.tight_layout()
    fig.savefig(path, dpi=120)
    plt.close(fig)
    return True


def main(plot_path="unsteady_flood.png"):
    doc = document()
    result = solve(doc)
    sys.stdout.flush()
    print_table(doc, result)
    if plot_path and plot(doc, result, plot_path):
        print(f"plot saved to {plot_path}")
    return result


if __name__ == "__main__":
    main(*sys.argv[1:2])
