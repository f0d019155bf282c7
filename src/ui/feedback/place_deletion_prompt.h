#pragma once

// The question before a farm is deleted together with its IP segments, the same on the
// desktop and the compact settings. While a segment of the farm is still being stored the
// deletion is refused without asking: deleting now would leave its addresses behind.
namespace PlaceDeletionPrompt {

bool confirm(bool segmentBeingStored);

} // namespace PlaceDeletionPrompt
