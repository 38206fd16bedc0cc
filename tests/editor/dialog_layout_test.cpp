// Where the Packers, Unpackers, Comment and template editor windows and their
// controls lie: the rectangles of their tables, in screen pixels, and the look.
#include <string>
#include <vector>

#include "editor/archivers_dialog.h"
#include "editor/comment_dialog.h"
#include "editor/dialog_fixture.h"
#include "editor/template_editor.h"

namespace {

using DialogLayout = DialogRun;

// Opens the Packers, Unpackers, Comment and template editor windows in turn and compares their
// place, title and colours with a table of expected values. Each Layout pairs a function that
// opens a window with the rectangles it should have. For each entry the test installs a frame hook
// that measures the window once while the loop runs, then checks the collected results after Run
// returns. A deliberate change of layout has to be repeated in the table.
struct Layout {
  const char* title;
  std::function<Widget*(Widget* desktop)> open;
  ControlRect window;  // screen rectangle, id unused
  std::vector<ControlRect> controls;  // in client coordinates
};

TEST_F(DialogLayout, WindowsAndControlsLieWhereTheirTablesPutThem) {
  Node("Pack ZIP - zip a\nComment ARCH %1S\nCutComm ----\n");
  // Packers and Unpackers share this table, so a control moved in only one of them fails that
  // entry alone.
  const std::vector<ControlRect> archivers = {
      {1, 6, 5, 93, 150},       {2, 105, 11, 193, 124},  {3, 160, 134, 260, 149},
      {4, 160, 154, 260, 169},  {5, 6, 160, 35, 175},    {6, 40, 160, 93, 175},
      {7, 207, 11, 260, 26},    {8, 207, 31, 260, 46},   {9, 207, 51, 260, 66},
      {10, 26, 195, 64, 210},   {11, 91, 195, 151, 210}, {12, 178, 195, 246, 210},
  };
  // The first three windows open on the desktop area, which starts at y 16, so a top of 200 in it
  // is 216 here. The editor opens on the desktop's parent, the Task.
  Layout layouts[] = {
      {"Packers", [](Widget* d) { return OpenArchiversDialog(d, ArchiverList::Packers); },
       {0, 200, 216, 480, 456}, archivers},
      {"Unpackers", [](Widget* d) { return OpenArchiversDialog(d, ArchiverList::Unpackers); },
       {0, 200, 216, 480, 456}, archivers},
      {"Comment", [](Widget* d) { return OpenCommentDialog(d); },
       {0, 200, 216, 449, 457},
       {{1, 6, 22, 135, 151},
        {2, 148, 22, 235, 151},
        {3, 6, 161, 35, 176},
        {4, 40, 161, 93, 176},
        {5, 98, 161, 135, 176},
        {6, 148, 161, 177, 176},
        {7, 182, 161, 235, 176},
        {8, 19, 196, 55, 211},
        {9, 74, 196, 134, 211},
        {10, 153, 196, 221, 211}}},
      {"Edit", [](Widget* d) { return OpenTemplateEditor(d->parent, TemplateKind::BegArea, "x", nullptr); },
       {0, 50, 100, 794, 491},
       {{1, 645, 22, 730, 151},
        {2, 6, 5, 635, 326},
        {3, 645, 178, 730, 193},
        {4, 645, 220, 730, 235},
        {5, 645, 245, 730, 260},
        {6, 140, 346, 176, 361},
        {7, 316, 346, 376, 361},
        {8, 516, 346, 584, 361}}},
  };
  for (const Layout& layout : layouts) {
    SCOPED_TRACE(layout.title);
    std::vector<std::string> misplaced;
    bool seen = false;
    uint32_t titleBar = 0, face = 0;
    // Captures locals of this loop pass by reference, so it may run only during the Run below; the
    // next pass replaces it.
    frameCheck = [&](Task*) {
      Window* window = dynamic_cast<Window*>(dialog);
      // Waits for a frame in which the window has its controls, then measures once, so no
      // deviation is listed twice.
      if (seen || window == nullptr || window->children.empty()) return;
      seen = true;
      if (window->screenLeft != layout.window.left || window->screenTop != layout.window.top ||
          window->screenRight != layout.window.right || window->screenBottom != layout.window.bottom)
        misplaced.push_back("the window");
      EXPECT_STREQ(window->title, layout.title);
      for (const ControlRect& r : layout.controls) {
        Widget* control = nullptr;
        for (Widget* child : window->children)
          if (child->id == r.id) control = child;
        // Comment's control 8, for example, has its left top at (19, 196), which from client
        // origin (204, 236) is (223, 432) on the screen.
        int x = window->clientLeft, y = window->clientTop;
        if (control == nullptr || control->screenLeft != x + r.left || control->screenTop != y + r.top ||
            control->screenRight != x + r.right || control->screenBottom != y + r.bottom)
          misplaced.push_back("control " + std::to_string(r.id));
      }
      // Catches an extra control, which the search by id would not notice.
      EXPECT_EQ(window->children.size(), layout.controls.size());
      titleBar = ShownPixel(layout.window.right - 30, layout.window.top + 10);
      face = ShownPixel(layout.window.right - 8, layout.window.bottom - 8);
    };
    Timeline().Wait(3);
    Run(layout.open);
    // Without this, a window that never appeared would pass with an empty list of deviations.
    EXPECT_TRUE(seen);
    EXPECT_EQ(misplaced, std::vector<std::string>{});
    // Blue is the low byte and red starts at bit 16; with red at 16, blue must be above 80.
    EXPECT_GT(titleBar & 0xFF, (titleBar >> 16) + 64) << std::hex << titleBar;  // the blue title bar
    EXPECT_EQ(face, 0xB5B6B5u) << std::hex << face;                          // face grey
  }
}

}  // namespace
