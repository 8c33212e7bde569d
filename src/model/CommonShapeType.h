// The kind of data shape a selection consists of, which decides the commands the toolbar
// enables when the selection changes.
#pragma once

#include <cstdint>
#include <memory>

namespace korrin::office {
class Selection;
}

namespace korrin::modGlobalFunctions {

// Selection kinds.
inline constexpr std::int32_t kSelectionNone = 0;
inline constexpr std::int32_t kSelectionAllClock = 1;
inline constexpr std::int32_t kSelectionAllDatabaseField = 2;
inline constexpr std::int32_t kSelectionText = 3;
inline constexpr std::int32_t kSelectionAllDataObject = 4;
inline constexpr std::int32_t kSelectionAllGraphs = 5;
inline constexpr std::int32_t kSelectionAllTables = 6;

// The kind of the selected shapes, groups not counted: data shapes by their source type, and
// only when none is selected, plain shapes by what they can hold. Never raises: 0 on any error.
std::int32_t GetCommonShapeType(const std::shared_ptr<office::Selection>& selection);

}  // namespace korrin::modGlobalFunctions
