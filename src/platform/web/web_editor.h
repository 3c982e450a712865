// The level editor in the page (a panel over the game; see web_editor.cpp).
#pragma once

namespace aquaturn::web {

// Shows the editor with the board last drawn, else the draft the player saved, else an empty
// 4 x 5 grid. The game under it goes on untouched.
void OpenEditor();

}  // namespace aquaturn::web

// The editor panel's edits and buttons; returns the editor's state as JSON (or {"error"}).
extern "C" const char* aquaturn_editor_call(const char* action, const char* argument);
