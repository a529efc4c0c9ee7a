// Culvert records shared by the culvert tests: plain barrels with numbers that are
// easy to carry by hand.
#pragma once

#include "structures/culvert/culvert_solve_params.hpp"

namespace velmora::culvert::testing_params {

// Box 4 ft x 4 ft, 100 ft long, inverts 100.5 and 100 (slope 0.005), n 0.013, ke 0.5,
// kx 1, square-edged 90-degree wingwalls (K 0.061, M 0.75, c 0.04, Y 0.8), low tailwater.
inline CulvertSolveParams box_4x4() {
    CulvertSolveParams p;
    p.shape_type = 1;
    p.inlet_type = 10;
    p.span = 4.0;
    p.rise = 4.0;
    p.roughness_n = 0.013;
    p.length = 100.0;
    p.entrance_loss_coeff = 0.5;
    p.exit_loss_coeff = 1.0;
    p.z_up = 100.5;
    p.z_down = 100.0;
    p.tw_wsel = 100.0;
    return p;
}

// Circular pipe of 3 ft diameter, otherwise as box_4x4 with the square-edge headwall.
inline CulvertSolveParams pipe_3ft() {
    CulvertSolveParams p = box_4x4();
    p.shape_type = 0;
    p.inlet_type = 1;
    p.span = 3.0;
    p.rise = 3.0;
    return p;
}

}  // namespace velmora::culvert::testing_params
