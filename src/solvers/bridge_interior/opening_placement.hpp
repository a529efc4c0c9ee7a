// Placing opening sections into a reach's node lists, and finding the node at a
// bridge's upstream face.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "solvers/bridge_interior/interior_input.hpp"
#include "solvers/reach/node_list.hpp"

namespace velmora::bridge_interior {

// Where a bridge's two faces lie on the reach, m.
struct FaceStations {
    double upstream = 0.0;
    double downstream = 0.0;
    bool operator==(const FaceStations&) const = default;
};

// The nodes and the carried values are changed in place. Openings are placed from the
// highest station down (equal stations in the given order): one within 1e-4 of a node
// gives that node its section, table and bed (its station and carried values stay);
// any other becomes a new node in the interval that holds it, with a blended table
// and a neighbour's section when it brings none, and each carried value interpolated
// by position. Openings outside the reach, or in an interval no longer than 1e-4, are
// dropped. A NaN station among two or more openings ends the call with a broken
// invariant; a carried list shorter than the nodes, with the panic exception.
void insert_opening_sections(reach::NodeList& nodes, std::vector<OpeningSection> openings,
                             std::uint64_t num_slices, reach::CarriedValues carried = {});

// Nodes strictly between a bridge's two faces (more than 1e-4 from either), taken out
// before the openings are placed: interpolated nodes and input sections alike, as
// internal sections never become nodes. The faces then enter as neighbouring nodes,
// placed as if nothing had lain between them, and the bridge is located by them. A
// bridge with a face outside the reach (beyond the end nodes by more than 1e-4)
// takes nothing out: it is passed by. Bridges are taken in the given order. The
// carried values of a node go with it; a carried list shorter than the nodes ends the
// call with the panic exception.
void take_out_enclosed_nodes(reach::NodeList& nodes, const std::vector<FaceStations>& faces,
                             reach::CarriedValues carried = {});

// The node l whose station is the upstream face and whose downstream neighbour is the
// downstream face, both within 1e-4; for faces within 1e-4 of each other, the node
// just upstream of them. None otherwise, and with fewer than two nodes.
std::optional<std::size_t> find_face_node(double upstream, double downstream, const reach::NodeList& nodes);

// find_face_node of every pair, in order.
std::vector<std::optional<std::size_t>> locate_bridge_faces(const std::vector<FaceStations>& faces,
                                                            const reach::NodeList& nodes);

}  // namespace velmora::bridge_interior
