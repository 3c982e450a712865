// The board's presentation: the camera fit, the level label, the tutorial hands, the drawing.
#pragma once

#include "engine/game_object.h"
#include "engine/render_list.h"

namespace aquaturn {

class RotatingPipes;

// One part of the board (RotatingPipes owns one): what the player sees of it. It reads the
// board and never writes what the step reads.
class BoardView {
 public:
  engine::GameObject* _confetti_object = nullptr;
  engine::GameObject* _canvas = nullptr;  // holds "UpperUI/Level/Text"

  // Pulls the main camera back until the level's grid fits the screen.
  void InitCamera(const RotatingPipes& board) const;
  // "Level " + the level number on the label above the board.
  void ShowLevelLabel(int level_number) const;
  // The win's confetti, scaled with the camera's distance.
  void PlayConfetti() const;
  // Layout 40's hands: after three idle seconds, the first wrong step of the solution.
  void HandleTutorial(const RotatingPipes& board, int tutorial_number) const;
  // Fills `list` with the board as this frame shows it (board_draw.cpp): display state only,
  // particles and turning pieces placed between the last two fixed steps.
  void Draw(const RotatingPipes& board, engine::RenderList& list) const;
};

}  // namespace aquaturn
