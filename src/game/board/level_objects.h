// The components a level layout carries: pieces, their level-object behaviours, the layout root.
#pragma once

#include <cstdint>

#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/render_components.h"
#include "game/water/piece.h"

namespace aquaturn {

// Implemented by the behaviours that register a piece with the board.
class ILevelObject {
 public:
  virtual ~ILevelObject() = default;
  // Registers the piece with the board; once per load of its layout.
  virtual void InitLevel() = 0;
  // Puts the piece back to its start state; on every level reset.
  virtual void StartLevel() = 0;
};

// Pipe type and rotation of a piece; on every piece.
class RotatingPipe final : public engine::ComponentBase<RotatingPipe>, public Piece {
 public:
  engine::GameObject* _rotating_object = nullptr;  // the part that turns on screen
  engine::GameObject* _mask_object1 = nullptr;
  engine::GameObject* _mask_object2 = nullptr;
  engine::MeshRenderer* _mesh_renderer1 = nullptr;
  engine::MeshRenderer* _mesh_renderer2 = nullptr;
  engine::PropertyBlock _propery_block;
  int _color_id = 0;

  // The start rotation is read from the drawn angle of the turning part, once.
  void Awake() override;

  void SetMaskObjects(engine::GameObject* mask_object1, engine::GameObject* mask_object2);
  void UpdateObject1Alpha();
  void UpdateObject2Alpha();
};

// Resets the common rotation record of a piece to its start rotation.
void ResetPieceToStart(RotatingPipe& pipe);

class BallsSource final : public engine::ComponentBase<BallsSource>,
                          public ILevelObject,
                          public SourceShape {
 public:
  std::int32_t _balls_type = 0;  // kind of water this source emits
  void InitLevel() override;
  void StartLevel() override;
};

class DestinationPipe final : public engine::ComponentBase<DestinationPipe>,
                              public ILevelObject,
                              public BowlShape {
 public:
  void InitLevel() override;
  void StartLevel() override;
};

class RotatingPipeMiddle final : public engine::ComponentBase<RotatingPipeMiddle>,
                                 public ILevelObject,
                                 public CrossingShape {
 public:
  void InitLevel() override;
  void StartLevel() override;
};

class RotatingPipeDouble final : public engine::ComponentBase<RotatingPipeDouble>,
                                 public ILevelObject {
 public:
  void InitLevel() override;
  void StartLevel() override;
};

// On the layout root: the cell size of this layout.
class RotatingPipeLevel final : public engine::ComponentBase<RotatingPipeLevel> {
 public:
  float _grid_square_size = 2.5f;
};

// A marker in layouts; it hides itself when created.
class GridPoint final : public engine::ComponentBase<GridPoint> {
 public:
  void Awake() override { game_object()->SetActive(false); }
};

// Binds the board's tutorial hints to a layout: asks for them every frame while it is shown.
class TutorialBinding final : public engine::ComponentBase<TutorialBinding> {
 public:
  int tutorial_number = 0;
  void Update() override;
};

}  // namespace aquaturn
