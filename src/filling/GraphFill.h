// Filling a graph data shape with its connection's result set: native charts and chart
// placeholders through their chart data; charts of other programs are reported, not edited.
#pragma once

#include <cstdint>
#include <memory>

namespace korrin {
class clsConnection;
namespace office {
class Shape;
}
}  // namespace korrin

namespace korrin::modGlobalFunctions {

// Every record of the connection's loaded result set. CopyColumnNames puts the column names
// into the header row (otherwise record 1 is the header row). ExpandColumns and the three
// flags have no effect on the charts this platform edits. EOF_ is set to False; a chart
// never sets it. MSGraph and Excel-based charts are made visible and reported (once per
// shape), never raised. Other failures are raised with their own number and source.
void FillLinkedGraph(const std::shared_ptr<office::Shape>& Shape, clsConnection& Connection,
                     bool CopyColumnNames, bool ExpandColumns, bool Flag1, bool Flag2, bool Flag3,
                     bool& EOF_, bool KeepIncludeFlags);

// One page: RowCount records from record StartRow (1-based). An Excel-based chart is left
// unchanged; MSGraph is made visible and reported, as above.
void FillLinkedGraphWithScroll(const std::shared_ptr<office::Shape>& Shape, clsConnection& Connection,
                               std::int32_t& StartRow, std::int32_t& RowCount, bool CopyColumnNames,
                               bool ExpandColumns, bool Flag1, bool Flag2, bool& EOF_,
                               bool KeepIncludeFlags);

}  // namespace korrin::modGlobalFunctions
