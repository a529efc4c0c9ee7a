"""A flood wave routed through 2 km of river, printed as a table every 10 minutes and,
when matplotlib is installed, drawn as stage and discharge hydrographs to
unsteady_flood.png.

Metric units: eleven sections 200 m apart on a bed slope of 0.001, a 30 m channel
with overbanks. The inflow rises from 20 to 120 m³/s in 40 minutes and falls back in
80. Two hours in one-minute steps, from the steady profile of the base flow.

The river goes on below the last section, so the water there stands at the normal
depth of the flow that arrives. The engine takes the downstream stage as a series
given before the run; the example finds the series that matches the outflow: it
routes the wave, sets each step's stage halfway towards the normal depth of that
step's outflow, and routes again until no stage moves by 1 mm. The normal depths come
from steady runs of the last section with a normal-depth boundary. The engine writes
step lines for the first five steps of each run to sys.stdout; the example collects
them with contextlib.redirect_stdout so that its table stays readable.

    python3 examples/unsteady_flood.py [plot.png]
"""

import contextlib
import io
import json
import sys

import _velmora
from plotting import plot

SLOPE = 0.001
BASE_FLOW = 20.0  # m³/s
PEAK_FLOW = 120.0
DT = 60.0  # s
STEPS = 120
STAGE_TOLERANCE = 0.001  # m: the stage series is settled when no value moves more
MAX_ROUTINGS = 50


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
        "n_stations": [0],
        "n_values": [0.035],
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


def normal_stage_table(flows):
    """(discharge, water surface) pairs at the last section, each from a steady run of
    that section with a normal-depth boundary on the bed slope."""
    table = []
    for q in flows:
        doc = {"cross_sections": [river_section(0.0)], "flow_rate": q, "regime": 0,
               "downstream_bc_type": 2, "downstream_bc_slope": SLOPE}
        table.append((q, json.loads(_velmora.solve_steady_json(json.dumps(doc)))["wsel"][0]))
    return table


def interpolate(table, q):
    """The water surface for discharge q, linear between the table's rows (held at its ends)."""
    if q <= table[0][0]:
        return table[0][1]
    for (q0, h0), (q1, h1) in zip(table, table[1:]):
        if q <= q1:
            return h0 + (h1 - h0) * (q - q0) / (q1 - q0)
    return table[-1][1]


def document(stages):
    stations = [2000.0 - 200.0 * i for i in range(11)]
    return {
        "cross_sections": [river_section(s) for s in stations],
        # Only whether this list is empty matters: not empty, the start state is the
        # steady profile of initial_q[0] down to the first stage.
        "initial_wsel": [stages[0]] * len(stations),
        "initial_q": [BASE_FLOW] * len(stations),
        "dt": DT,
        "num_steps": STEPS,
        "upstream_q_hydrograph": [inflow(s) for s in range(STEPS)],
        "downstream_wsel_hydrograph": stages,
        "max_spacing": 100.0,
    }


def route(stages):
    """One unsteady run with the given downstream stages; its step lines collected."""
    with contextlib.redirect_stdout(io.StringIO()):
        return json.loads(_velmora.solve_unsteady_json(json.dumps(document(stages))))


def route_to_normal_depth():
    """Routes until the downstream stage of every step is the normal depth of that
    step's outflow, or MAX_ROUTINGS times; returns the document of the last run, its
    result and the number of runs."""
    table = normal_stage_table([10.0 * k for k in range(1, 16)])
    stages = [interpolate(table, BASE_FLOW)] * STEPS
    for runs in range(1, MAX_ROUTINGS + 1):
        result = route(stages)
        targets = [interpolate(table, row[-1]) for row in result["q"]]
        moved = max(abs(t - h) for t, h in zip(targets, stages))
        if moved < STAGE_TOLERANCE or runs == MAX_ROUTINGS:
            break
        # Halfway: the outflow falls as the stage rises, so the full step overshoots.
        stages = [h + 0.5 * (t - h) for h, t in zip(stages, targets)]
    return document(stages), result, runs


def print_table(doc, result, runs):
    up, mid, down = 0, len(doc["cross_sections"]) // 2, len(doc["cross_sections"]) - 1
    stations = [doc["cross_sections"][i]["station"] for i in (up, mid, down)]
    print(f"downstream stage settled after {runs} runs")
    print(f"Courant number {result['max_courant']:.2f}, recommended time step {result['recommended_dt']:.0f} s")
    print(f"{'time (min)':>10} " + " ".join(f"{'Q ' + format(s, '.0f'):>9} {'WS ' + format(s, '.0f'):>9}" for s in stations))
    for step in range(9, STEPS, 10):
        wsel, q = result["wsel"][step], result["q"][step]
        minutes = (step + 1) * DT / 60
        print(f"{minutes:10.0f} " + " ".join(f"{q[i]:9.2f} {wsel[i]:9.3f}" for i in (up, mid, down)))


def draw(plt, doc, result):
    """Stage and discharge hydrographs at the upstream, middle and downstream sections."""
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
    stage_ax.set_title("Flood wave, outlet at the normal depth of its outflow")
    flow_ax.legend(loc="upper left", bbox_to_anchor=(1.02, 1.0), borderaxespad=0.0, fontsize=8)
    fig.tight_layout()
    return fig


def main(plot_path="unsteady_flood.png"):
    """Prints and plots the settled routing; returns its document, result and runs."""
    doc, result, runs = route_to_normal_depth()
    print_table(doc, result, runs)
    if plot_path:
        plot(draw, plot_path, doc, result)
    return doc, result, runs


if __name__ == "__main__":
    main(*sys.argv[1:2])
