"""Rating curve of a twin-pipe culvert under a road, printed as a table and, when
matplotlib is installed, drawn to culvert_rating.png.

Two 3 ft concrete pipes, 80 ft long, carry the flow under a road whose crest stands
at 106 ft; above the crest the road embankment acts as a broad-crested weir.

    python3 examples/culvert_rating.py [plot.png]
"""

import json
import sys

import _velmora
from plotting import plot

CULVERT = {
    "q_values": [10, 25, 50, 75, 100, 150, 200],
    "shape_type": 0,  # circular
    "inlet_type": 0,  # coefficients picked by the entrance loss
    "span": 3.0,
    "rise": 3.0,
    "roughness_n": 0.013,
    "length": 80.0,
    "entrance_loss_coeff": 0.5,
    "exit_loss_coeff": 1.0,
    "z_up": 100.4,
    "z_down": 100.0,
    "tw_wsel": 101.5,
    "units": "USCustomary",
    "num_barrels": 2,
    "crest_elev": 106.0,
    "weir_length": 40.0,
}


def draw(plt, result):
    """Headwater against discharge, inlet and outlet control apart, with the road."""
    fig, ax = plt.subplots(figsize=(7, 4.5))
    ax.plot(result["q"], result["wsel"], "o-", label="headwater")
    # The control headwaters belong to the barrels; where the road carries all the
    # flow they are not computed (written as 0).
    barrels = [i for i, q in enumerate(result["q_barrel"]) if q > 0]
    for key, style, label in (("wsel_inlet", ":", "inlet control"), ("wsel_outlet", "--", "outlet control")):
        ax.plot([result["q"][i] for i in barrels], [result[key][i] for i in barrels], style, label=label)
    ax.axhline(CULVERT["crest_elev"], color="black", lw=1, label="road crest")
    ax.set_xlabel("discharge (cfs)")
    ax.set_ylabel("elevation (ft)")
    ax.set_title("Culvert rating curve")
    ax.legend(fontsize=8, loc="lower right")
    return fig


def main(plot_path="culvert_rating.png"):
    result = json.loads(_velmora.compute_culvert_rating_curve_json(json.dumps(CULVERT)))
    header = ("Q (cfs)", "HW (ft)", "control", "HW inlet", "HW outlet", "Q barrels", "Q road", "V (ft/s)")
    print("{:>8} {:>9} {:>12} {:>9} {:>10} {:>10} {:>8} {:>9}".format(*header))
    rows = zip(
        result["q"],
        result["wsel"],
        result["control_types"],
        result["wsel_inlet"],
        result["wsel_outlet"],
        result["q_barrel"],
        result["q_weir"],
        result["barrel_velocity"],
    )
    for q, hw, control, hw_in, hw_out, q_barrel, q_weir, velocity in rows:
        print(
            f"{q:8.1f} {hw:9.3f} {control:>12} {hw_in:9.3f} {hw_out:10.3f} "
            f"{q_barrel:10.2f} {q_weir:8.2f} {velocity:9.2f}"
        )
    if plot_path:
        plot(draw, plot_path, result)
    return result


if __name__ == "__main__":
    main(*sys.argv[1:2])
