"""Times the whole Python call of the culvert rating curve for 10,000 discharges.

Run after `pip install .`: python3 bench/culvert_python_call.py
"""

import json
import time

import _velmora

BOX = {
    "shape_type": 1,
    "span": 6.0,
    "rise": 4.0,
    "roughness_n": 0.013,
    "length": 100.0,
    "entrance_loss_coeff": 0.5,
    "exit_loss_coeff": 1.0,
    "z_up": 100.5,
    "z_down": 100.0,
    "tw_wsel": 102.0,
    "units": "USCustomary",
}


def time_call(document: dict, count: int) -> float:
    document = dict(document, q_values=[1.0 + 0.05 * i for i in range(count)])
    text = json.dumps(document)
    start = time.perf_counter()
    _velmora.compute_culvert_rating_curve_json(text)
    return time.perf_counter() - start


def main() -> None:
    seconds = time_call(BOX, 10_000)
    print(f"one box barrel, 10,000 discharges: {seconds * 1e3:.1f} ms ({10_000 / seconds:,.0f} points/s)")
    # Several barrels share one headwater found by nested searches: far slower.
    three = dict(BOX, num_barrels=3, crest_elev=110.0, weir_length=60.0)
    seconds = time_call(three, 200)
    print(f"three barrels and a road weir, 200 discharges: {seconds * 1e3:.1f} ms ({200 / seconds:,.0f} points/s)")


if __name__ == "__main__":
    main()
