// One culvert at one discharge: the headwater, the controlling regime, and the split
// of the discharge between the barrels and the roadway weir.
#pragma once

#include <cstdint>
#include <string_view>

#include "structures/culvert/barrel_analysis.hpp"
#include "structures/culvert/culvert_solve_params.hpp"

namespace velmora::culvert {

enum class CulvertControlType : std::uint8_t { Inlet, Outlet, Overtopping, NotComputed };

// "inlet", "outlet", "overtopping"; "" for a culvert that a profile never placed.
std::string_view culvert_control_text(CulvertControlType control);

// Every number in the units of the parameters.
struct CulvertSolveResult {
    CulvertControlType control_type = CulvertControlType::NotComputed;
    double wsel = 0.0;         // headwater upstream of the culvert
    double wsel_inlet = 0.0;   // headwater that inlet control demands
    double wsel_outlet = 0.0;  // headwater that outlet control demands
    double q_barrel = 0.0;     // discharge through the barrels
    double q_weir = 0.0;       // discharge over the road
    double barrel_depth = 0.0;
    double barrel_velocity = 0.0;
    double barrel_froude = 0.0;
};

// The text of a solution's control type, as the result columns report it.
inline std::string_view control_text(const CulvertSolveResult& r) { return culvert_control_text(r.control_type); }

// The culvert described by `params` at discharge params.q and tailwater params.tw_wsel.
CulvertSolveResult solve_culvert(const CulvertSolveParams& params);
// The same bits, with the barrels prepared in `work` by an earlier solution kept where
// they still serve (see BarrelWork).
CulvertSolveResult solve_culvert(const CulvertSolveParams& params, BarrelWork& work);

}  // namespace velmora::culvert
