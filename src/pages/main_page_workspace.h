#pragma once

namespace veltrion {

class MainPageController;
class WorkspaceRow;

// Hands the workspace row the page's sections, widths, collapsed states
// and callbacks, then lays it out again. While a column is collapsed its
// handle is inert; the collapsed properties handle holds the expand button.
void updateWorkspaceRow(WorkspaceRow& row, MainPageController& page);

}  // namespace veltrion
