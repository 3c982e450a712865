// What the board asks of the level controller that runs it: the level on the board, the camera,
// the board's clock, whether a panel covers it, and what happens when a level loads and is won.
//
// The board sits below the controller: it never names it. The controller (`Gameplay`) is the
// host of its game's board and says so when it wakes (`_board_host`); a board with no host (a
// test of one part, a tool that builds a board alone) has no level object, no camera, the game
// clock as its clock and nothing that follows a level's load or win.
#pragma once

#include <string>

#include "engine/camera.h"
#include "engine/context.h"
#include "engine/game_object.h"

namespace aquaturn {

class BoardHost {
 public:
  static inline engine::PerGame<BoardHost*> _board_host{nullptr};

  virtual ~BoardHost() = default;

  virtual engine::GameObject* LevelOnBoard() const = 0;
  virtual int LevelNumberOnBoard() const = 0;
  virtual engine::Camera* BoardCamera() const = 0;
  // The board's clock and the seconds undos took back (what turning and drawing read).
  virtual float BoardClock() const = 0;
  virtual float BoardUndoneSeconds() const = 0;
  virtual bool BoardCovered() const = 0;
  // The level label in the player's language.
  virtual std::string BoardLabel(int level_number) const = 0;

  virtual void StartLevelAnalytics() = 0;
  virtual void FinishLevelAnalytics() = 0;
  virtual bool TakeWinSkip() = 0;
  virtual void GoToNextLevel() = 0;
};

// The host's answers, and those of a board with no host.
engine::GameObject* LevelOnBoard();
int LevelNumberOnBoard();                  // 1 with no host
std::string BoardLabel(int level_number);  // "Level n" with no host
engine::Camera* BoardCamera();
float BoardClock();
float BoardUndoneSeconds();

}  // namespace aquaturn
