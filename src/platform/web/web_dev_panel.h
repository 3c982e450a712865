// The browser's developer panel (?dev=1): the newest service events and the stored settings in
// a page panel over the canvas, with a small toggle to hide it.
#pragma once

namespace aquaturn::web {

// The page was opened with the developer switch (?dev=1).
bool DevPanelRequested();
// Puts the panel, its toggle and a "save play" button (the record of the play as a file) into
// the page; the panel refreshes itself a few times a second.
void ShowDevPanel();

}  // namespace aquaturn::web

// The panel's contents as JSON (events newest first, the stored settings); "{}" before the
// game runs. The text stays valid until the next call.
extern "C" const char* aquaturn_dev_panel();
// The record of the play so far, "" when none is kept. Valid until the next call.
extern "C" const char* aquaturn_play_record();
