// Registration and reset of the pieces, and their front-cover alphas.
#include "game/board/level_objects.h"

#include <cmath>

#include "game/board/rotating_pipes.h"

namespace aquaturn {

// Prepares a level's pieces in three stages. Awake derives the start direction from the turning
// part's world rotation, InitLevel registers the piece with the board and binds its front covers,
// and StartLevel rewinds the piece's record to that start direction. Awake must therefore come
// before StartLevel, and the board must be registered before any InitLevel, which uses it without
// a null test.
void RotatingPipe::Awake() {
  float z = _rotating_object ? _rotating_object->WorldRotation() : 0.0f;
  z = std::fmod(z, 360.0f);
  // fmod keeps the sign, so -90 becomes 270 here.
  if (z < 0) z += 360.0f;
  // Directions count clockwise quarter turns while angles grow counter-clockwise, hence the minus;
  // rounding absorbs small float errors.
  int n = static_cast<int>(std::nearbyint(-z / 90.0f));
  // n lies between -4 and 0, and adding 400 keeps the remainder non-negative: 270 degrees gives n
  // = -3, then 397 % 4 = 1.
  _data._direction_start = (n + 400) % 4;
  _color_id = engine::PropertyToId("_Color");
}

void RotatingPipe::SetMaskObjects(engine::GameObject* mask_object1,
                                  engine::GameObject* mask_object2) {
  _mask_object1 = mask_object1;
  _mask_object2 = mask_object2;
  _mesh_renderer1 = mask_object1 ? mask_object1->GetComponent<engine::MeshRenderer>() : nullptr;
  if (mask_object2) _mesh_renderer2 = mask_object2->GetComponent<engine::MeshRenderer>();
}

void RotatingPipe::UpdateObject1Alpha() {
  if (!_mesh_renderer1) return;
  // Starting from the material's colour keeps the tint; just the alpha comes from the record.
  engine::Color color = _mesh_renderer1->material_color;
  color.a = _data._alpha1;
  _propery_block.SetColor(_color_id, color);
  _mesh_renderer1->SetPropertyBlock(_propery_block);
}

void RotatingPipe::UpdateObject2Alpha() {
  if (!_mesh_renderer2) return;
  engine::Color color = _mesh_renderer2->material_color;
  color.a = _data._alpha2;
  // Both covers use this one block, so the colour is set again before each hand-over.
  _propery_block.SetColor(_color_id, color);
  _mesh_renderer2->SetPropertyBlock(_propery_block);
}

void ResetPieceToStart(RotatingPipe& pipe) {
  RotatingPipeData& d = pipe._data;
  d._direction = d._direction_start;
  d._rotating_direction = static_cast<float>(d._direction_start);
  // Destination and current rotation must agree, or an interrupted turn would leave its old target
  // behind.
  d._rotating_direction_destination = d._direction_start;
  d._is_rotating = false;
  // Changes the record alone; the renderers get it through the UpdateObject alpha methods.
  d._alpha1 = 1;
  d._alpha2 = 1;
}

namespace {
RotatingPipe* PieceOf(engine::Component& c) {
  return c.game_object()->GetComponent<RotatingPipe>();
}
}  // namespace

void BallsSource::InitLevel() {
  RotatingPipes::_rotating_pipes->AddWaterSource(game_object());
  if (RotatingPipe* p = PieceOf(*this))
    p->SetMaskObjects(game_object()->Find("PipesStart/Front"), nullptr);
}

void BallsSource::StartLevel() {
  if (RotatingPipe* p = PieceOf(*this)) ResetPieceToStart(*p);
}

void DestinationPipe::InitLevel() {
  RotatingPipes::_rotating_pipes->AddDestinationPipe(game_object());
  if (RotatingPipe* p = PieceOf(*this))
    p->SetMaskObjects(game_object()->Find("PipeObject/Front"), nullptr);
}

void DestinationPipe::StartLevel() {
  if (RotatingPipe* p = PieceOf(*this)) {
    ResetPieceToStart(*p);
    p->_next_z = 1;
  }
}

void RotatingPipeMiddle::InitLevel() {
  RotatingPipes::_rotating_pipes->AddRotatingPipe(game_object());
  if (RotatingPipe* p = PieceOf(*this))
    p->SetMaskObjects(game_object()->Find("PipeObject/Front"), nullptr);
}

void RotatingPipeMiddle::StartLevel() {
  if (RotatingPipe* p = PieceOf(*this)) ResetPieceToStart(*p);
}

void RotatingPipeDouble::InitLevel() {
  RotatingPipes::_rotating_pipes->AddRotatingPipe(game_object());
  if (RotatingPipe* p = PieceOf(*this)) {
    // Two separate pipes share this piece, so each cover fades with its own alpha.
    p->SetMaskObjects(game_object()->Find("PipeObject/PipeObject1/Front"),
                      game_object()->Find("PipeObject/PipeObject2/Front"));
  }
}

void RotatingPipeDouble::StartLevel() {
  if (RotatingPipe* p = PieceOf(*this)) ResetPieceToStart(*p);
}

void TutorialBinding::Update() {
  if (RotatingPipes::_rotating_pipes)
    RotatingPipes::_rotating_pipes->HandleTutorial(tutorial_number);
}

}  // namespace aquaturn
