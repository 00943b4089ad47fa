/*
 * Shows the level under edit as the game builds it, with the editor's marks on top. Rebuild writes
 * the document to a scratch file, makes that the level source and imports it, then keeps the built
 * objects in the order of the document's placements. Picking, outlines, handles and previews rely
 * on that shared index. The marks are two handles and a pool of lines reused at each drawing.
 * Rebuild leaves the marks hidden, so DrawMarks has to be called after it for them to appear.
 */
#include "editor/EditorView.h"

#include <algorithm>
#include <cmath>
#include <fstream>

#include "editor/LevelDocument.h"
#include "game/Constants.h"
#include "game/GameContext.h"
#include "game/GameGlobalStatic.h"
#include "game/GameManager.h"
#include "game/LevelFileWriter.h"
#include "game/LevelSource.h"
#include "game/PlayerLevelFiles.h"
#include "game/ThemeConfig.h"
#include "platform/content/DataAsset.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/SpriteRenderer.h"

namespace inkloop {

using platform::Vec2;
using platform::Vec3;

namespace {

constexpr int MARKS_ORDER = 1000;  // over everything the level draws
// In the interface's ink: every theme's background is light.
const platform::Color OUTLINE{0.23f, 0.23f, 0.23f, 0.35f};
const platform::Color SELECTED{1.0f, 0.72f, 0.05f, 1.0f};
const platform::Color FRAME{0.23f, 0.23f, 0.23f, 0.6f};
const platform::Color GRID{0.23f, 0.23f, 0.23f, 0.1f};
// Follows from the half height and the screen's proportions: 10 * 1080 / 1920 = 5.625.
constexpr float PLAY_HALF_WIDTH = 5.625f;  // the 1080 x 1920 screen's world
constexpr float PLAY_HALF_HEIGHT = 10.0f;

// Turns a rectangle in the object's own space into world corners, so the outline follows its
// rotation and scale. The corners run bottom left, bottom right, top right, top left, and
// DrawMarks relies on 2 and 3 being the top edge. A center of (1, 0) and a size of (2, 4) give
// local corners (0, -2), (2, -2), (2, 2) and (0, 2).
EditorView::Quad LocalRect(const platform::Transform& transform, Vec2 center, Vec2 size) {
    const Vec2 h = size * 0.5f;
    EditorView::Quad quad;
    const Vec2 corners[4] = {{-h.x, -h.y}, {h.x, -h.y}, {h.x, h.y}, {-h.x, h.y}};
    for (int i = 0; i < 4; ++i) {
        const Vec3 world = transform.TransformPoint({center.x + corners[i].x, center.y + corners[i].y, 0.0f});
        quad[i] = {world.x, world.y};
    }
    return quad;
}

// Inside a convex quad wound either way.
bool Inside(const EditorView::Quad& quad, Vec2 p) {
    int positive = 0;
    int negative = 0;
    for (int i = 0; i < 4; ++i) {
        const Vec2 a = quad[i];
        const Vec2 b = quad[(i + 1) % 4];
        // The sign tells on which side of the edge the point lies; inside, no two edges disagree.
        // For the unit square, (0.5, 0.5) gives four positive values, while (2, 0.5) gives 0.5 for
        // the bottom edge and -1 for the right one, so it is outside. Zero counts for neither
        // side, which makes points on the border belong to the quad.
        const float cross = (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
        positive += cross > 0.0f ? 1 : 0;
        negative += cross < 0.0f ? 1 : 0;
    }
    return positive == 0 || negative == 0;
}

float Distance(Vec2 a, Vec2 b) { return std::hypot(a.x - b.x, a.y - b.y); }

void ApplyTheme(int theme) {
    std::string error;
    const std::string name = "ThemeConfigs/" + std::to_string(theme);
    if (auto config = platform::DataAsset::Load<ThemeConfig>(GameContext::Resources(), name, ThemeConfig::TYPE_NAME, error)) {
        GameGlobalStatic::InitThemeData(*config);
    } else {
        platform::Log::Warning(error + "; the editor keeps the current colours");
    }
}

}  // namespace

// The handles are made once and start switched off; DrawMarks shows and places them when something
// is selected. They sort one above the lines, so the outline's corner does not cover them.
EditorView::EditorView(platform::Scene& sceneToDraw, std::filesystem::path scratch)
    : scene(sceneToDraw), scratchLevel(std::move(scratch)) {
    marks = scene.CreateObject("EditorMarks");
    for (auto* handle : {&rotateHandle, &scaleHandle}) {
        auto object = scene.CreateObject(handle == &rotateHandle ? "RotateHandle" : "ScaleHandle", marks.Get());
        *handle = object->AddComponent<platform::SpriteRenderer>();
        (*handle)->SetShape(handle == &rotateHandle ? platform::SpriteShape::Circle : platform::SpriteShape::Box);
        (*handle)->SetSize({HANDLE_SIZE, HANDLE_SIZE});
        (*handle)->SetColor(SELECTED);
        (*handle)->sortingOrder = MARKS_ORDER + 1;
        object->SetActive(false);
    }
}

EditorView::~EditorView() {
    if (marks && !marks->IsDestroyed()) {
        scene.Destroy(*marks);
    }
    // Errors are ignored: the scratch files may never have been written.
    std::error_code failure;
    std::filesystem::remove(scratchLevel, failure);
    std::filesystem::remove(PlayerLevelFiles::ConfigFileOf(scratchLevel), failure);
}

bool EditorView::WriteScratch(const LevelDocument& document, std::string& error) const {
    std::error_code failure;
    std::filesystem::create_directories(scratchLevel.parent_path(), failure);
    std::ofstream level(scratchLevel, std::ios::binary | std::ios::trunc);
    level << LevelFileWriter::Write(document.Placements());
    std::ofstream config(PlayerLevelFiles::ConfigFileOf(scratchLevel), std::ios::binary | std::ios::trunc);
    config << platform::DataAsset::Format(document.Config(), LevelConfig::TYPE_NAME);
    // Both streams are flushed before they are tested, since a full disk may show only when the
    // buffers are written out. A folder that could not be created shows here too, as a stream that
    // failed to open.
    level.flush();
    config.flush();
    if (!level || !config) {
        error = scratchLevel.string() + ": the editor's view of the level cannot be written";
        return false;
    }
    return true;
}

// The scratch files are written before anything is changed, so a failed write leaves the objects
// already on show in place.
void EditorView::Rebuild(const LevelDocument& document) {
    GameManager* manager = GameManager::Instance();
    if (manager == nullptr || !manager->env) {
        return;
    }
    std::string error;
    if (!WriteScratch(document, error)) {
        platform::Log::Error(error);
        return;
    }
    LevelSource::Use(LevelSource::PlayerFile(scratchLevel));
    const LevelConfig& config = document.Config();
    manager->initLineStatic = config.initLineStatic;
    manager->finalLineStatic = config.finalLineStatic;
    manager->initPlayerStatus = config.initPlayerStatus;
    // A theme of 0 or less means that the level names none, and the manager's present theme is
    // used.
    ApplyTheme(config.theme > 0 ? config.theme : manager->theme);
    // The old objects have to be gone before the import, or they would be collected below with the
    // new ones and shift the indices.
    Clear();
    GameGlobalStatic::ImportLevelData(*manager->env);
    for (const auto& child : manager->env->GetObject().Children()) {
        if (!child->IsDestroyed()) {
            placed.emplace_back(child);
        }
    }
    // Indices are only meaningful when each placement gave one object. With 7 placements and 6
    // objects there is no telling which is missing, so picking is given up altogether.
    if (placed.size() != document.Placements().size()) {
        placed.clear();  // a level that did not build (logged): nothing to pick
    }
    // Nothing moves and nothing is drawn while the level is edited.
    GameGlobalStatic::gameState = GAME_STATE::END;
    scene.GetTime().SetTimeScale(0.0f);
}

void EditorView::Clear() {
    GameManager* manager = GameManager::Instance();
    if (manager != nullptr && manager->env) {
        // A copy: each destroy takes its object out of the list.
        const std::vector<std::shared_ptr<platform::SceneObject>> children = manager->env->GetObject().Children();
        for (const auto& child : children) {
            // Destroyed at once, not at the end of the frame, because Rebuild imports into the
            // same parent straight afterwards.
            scene.DestroyImmediate(*child);
        }
    }
    placed.clear();
    // With no selection this switches the handles off, but it also draws the play area's frame,
    // which the next call hides along with the other lines.
    DrawMarks(-1, false);
    HideLinesFrom(0);
}

// The one check for the index methods: -1 for no selection, an index past the end and an object
// destroyed in the meantime give null.
platform::SceneObject* EditorView::ObjectOf(int index) const {
    if (index < 0 || index >= static_cast<int>(placed.size()) || !placed[index] || placed[index]->IsDestroyed()) {
        return nullptr;
    }
    return placed[index].Get();
}

// The first source that fits decides: the sprite's size, then the collider's box, then the bounds
// of the parts. The first two turn with the object, while the last stays parallel to the axes. An
// index without an object gives a quad of zeros, which Inside would accept for the origin, so
// callers test ObjectOf first.
EditorView::Quad EditorView::OutlineOf(int index) const {
    platform::SceneObject* object = ObjectOf(index);
    if (object == nullptr) {
        return {};
    }
    const platform::Transform& transform = object->GetTransform();
    if (auto sprite = object->GetComponent<platform::SpriteRenderer>()) {
        return LocalRect(transform, {}, sprite->Size());
    }
    if (auto box = object->GetComponent<platform::BoxCollider>()) {
        return LocalRect(transform, box->Offset(), box->Size());
    }
    // Rings, platforms, the bird: what their parts draw.
    bool any = false;
    platform::Aabb bounds = platform::Aabb::At(transform.Position());
    for (const auto& renderer : object->GetComponentsInChildren<platform::Renderer>(false)) {
        const platform::Aabb part = renderer->Bounds();
        // The first part replaces the starting box. Otherwise the object's own position would
        // stretch the outline whenever it lies outside the drawn parts.
        bounds = any ? bounds : part;
        bounds.Encapsulate(part.min);
        bounds.Encapsulate(part.max);
        any = true;
    }
    if (!any) {
        // Nothing is drawn, so a square of 0.6 around the position keeps the object visible and
        // selectable.
        bounds = {transform.Position() - Vec3{0.3f, 0.3f, 0.0f}, transform.Position() + Vec3{0.3f, 0.3f, 0.0f}};
    }
    return {Vec2{bounds.min.x, bounds.min.y}, Vec2{bounds.max.x, bounds.min.y}, Vec2{bounds.max.x, bounds.max.y},
            Vec2{bounds.min.x, bounds.max.y}};
}

Vec2 EditorView::CenterOf(int index) const {
    platform::SceneObject* object = ObjectOf(index);
    if (object == nullptr) {
        return {};
    }
    const Vec3 position = object->GetTransform().Position();
    return {position.x, position.y};
}

int EditorView::PickAt(Vec2 world) const {
    // Walked from the last placement to the first, so the later one wins where two overlap: if 2
    // and 5 both contain the point, 5 is returned.
    for (int i = static_cast<int>(placed.size()) - 1; i >= 0; --i) {
        if (ObjectOf(i) != nullptr && Inside(OutlineOf(i), world)) {
            return i;
        }
    }
    return -1;
}

EditorView::Handle EditorView::HandleAt(int selected, Vec2 world) const {
    if (ObjectOf(selected) == nullptr) {
        return Handle::None;
    }
    const float reach = HANDLE_SIZE;  // a little more than the drawn handle, for the mouse
    // A handle that is switched off keeps its last position, so without this test it could still
    // be grabbed there. Rotation is tried first and wins where both are in reach.
    if (rotateHandle->GetObject().ActiveSelf()) {
        const Vec3 at = rotateHandle->GetObject().GetTransform().Position();
        if (Distance(world, {at.x, at.y}) <= reach) {
            return Handle::Rotate;
        }
    }
    if (scaleHandle->GetObject().ActiveSelf()) {
        const Vec3 at = scaleHandle->GetObject().GetTransform().Position();
        if (Distance(world, {at.x, at.y}) <= reach) {
            return Handle::Scale;
        }
    }
    return Handle::None;
}

// Moves the built object alone, without a rebuild; the document is not touched, so the caller has
// to store the placement there for the change to last.
void EditorView::Preview(int index, const LevelPlacement& placement) const {
    platform::SceneObject* object = ObjectOf(index);
    if (object == nullptr) {
        return;
    }
    platform::Transform& transform = object->GetTransform();
    transform.SetPosition(placement.position);
    transform.SetEulerAngles(placement.rotation);
    if (placement.name.rfind(Constants::BIRD_PREFIX, 0) == 0) {
        return;  // the bird keeps its template's scale
    }
    // For these objects the placement's scale is the size of the sprite and the collider, and the
    // transform's scale stays as it is. Setting both would count it twice: a scale of 3 would show
    // as 3 * 3 = 9 wide.
    if (object->CompareTag(Constants::DISABLE_DRAW)) {
        const Vec2 size{placement.scale.x, placement.scale.y};
        if (auto sprite = object->GetComponent<platform::SpriteRenderer>()) {
            sprite->SetSize(size);
        }
        if (auto box = object->GetComponent<platform::BoxCollider>()) {
            box->SetSize(size);
        }
        return;
    }
    transform.SetLocalScale(placement.scale);
}

void EditorView::DrawMarks(int selected, bool snapping) {
    // Counts the pool's lines used by this drawing. With snapping on and three objects, one of
    // them selected, that is 1 for the frame, 32 for the grid, 2 outlines, 1 for the selection and
    // 1 stalk: 37, so lines from index 37 on are hidden at the end.
    std::size_t line = 0;
    DrawQuad(line++, {Vec2{-PLAY_HALF_WIDTH, -PLAY_HALF_HEIGHT}, Vec2{PLAY_HALF_WIDTH, -PLAY_HALF_HEIGHT},
                      Vec2{PLAY_HALF_WIDTH, PLAY_HALF_HEIGHT}, Vec2{-PLAY_HALF_WIDTH, PLAY_HALF_HEIGHT}},
             FRAME, 0.05f);
    if (snapping) {
        DrawGrid(line);
    }
    for (int i = 0; i < static_cast<int>(placed.size()); ++i) {
        if (i != selected && ObjectOf(i) != nullptr) {
            DrawQuad(line++, OutlineOf(i), OUTLINE, 0.03f);
        }
    }
    const bool hasSelection = ObjectOf(selected) != nullptr;
    rotateHandle->GetObject().SetActive(hasSelection);
    scaleHandle->GetObject().SetActive(hasSelection);
    if (hasSelection) {
        const Quad quad = OutlineOf(selected);
        DrawQuad(line++, quad, SELECTED, 0.06f);
        const Vec2 top{(quad[2].x + quad[3].x) * 0.5f, (quad[2].y + quad[3].y) * 0.5f};
        const Vec2 center = CenterOf(selected);
        // The lower limit prevents a division by zero when the center lies on the middle of the
        // top edge; the rotate handle then sits on that edge. Otherwise the handle continues the
        // line from the center: with the center at (0, 0) and the top at (0, 2), it stands at 2 +
        // ROTATE_HANDLE_REACH.
        const float length = std::max(Distance(top, center), 0.001f);
        const Vec2 out{top.x + (top.x - center.x) / length * ROTATE_HANDLE_REACH,
                       top.y + (top.y - center.y) / length * ROTATE_HANDLE_REACH};
        auto stalk = Line(line++);
        stalk->SetPositions({{top.x, top.y, 0.0f}, {out.x, out.y, 0.0f}});
        stalk->SetColor(SELECTED);
        stalk->SetWidth(0.04f);
        // HandleAt reads these positions back, so the handles can be grabbed where they were last
        // drawn.
        rotateHandle->GetObject().GetTransform().SetPosition({out.x, out.y, 0.0f});
        scaleHandle->GetObject().GetTransform().SetPosition({quad[2].x, quad[2].y, 0.0f});
    }
    HideLinesFrom(line);
}

// One line per whole unit, 11 upright and 21 across. The counter is taken by reference, so that
// the outlines go on after the grid instead of overwriting it.
void EditorView::DrawGrid(std::size_t& line) {
    for (int x = -5; x <= 5; ++x) {
        auto grid = Line(line++);
        grid->SetPositions({{float(x), -PLAY_HALF_HEIGHT, 0.0f}, {float(x), PLAY_HALF_HEIGHT, 0.0f}});
        grid->SetColor(GRID);
        grid->SetWidth(0.02f);
    }
    for (int y = -10; y <= 10; ++y) {
        auto grid = Line(line++);
        grid->SetPositions({{-PLAY_HALF_WIDTH, float(y), 0.0f}, {PLAY_HALF_WIDTH, float(y), 0.0f}});
        grid->SetColor(GRID);
        grid->SetWidth(0.02f);
    }
}

void EditorView::DrawQuad(std::size_t index, const Quad& quad, platform::Color color, float width) {
    auto line = Line(index);
    // Five points for four corners: the first is repeated to close the outline.
    line->SetPositions({{quad[0].x, quad[0].y, 0.0f}, {quad[1].x, quad[1].y, 0.0f}, {quad[2].x, quad[2].y, 0.0f},
                        {quad[3].x, quad[3].y, 0.0f}, {quad[0].x, quad[0].y, 0.0f}});
    line->SetColor(color);
    line->SetWidth(width);
}

// Grows the pool up to the index asked for and switches the line on again, as an earlier drawing
// may have hidden it. A reused line keeps its old points, color and width, so the caller has to
// set all three.
platform::Ref<platform::LineRenderer> EditorView::Line(std::size_t index) {
    while (lines.size() <= index) {
        auto object = scene.CreateObject("Mark_" + std::to_string(lines.size()), marks.Get());
        auto line = object->AddComponent<platform::LineRenderer>();
        line->sortingOrder = MARKS_ORDER;
        line->roundCaps = false;
        lines.push_back(line);
    }
    lines[index]->GetObject().SetActive(true);
    return lines[index];
}

// Lines are switched off, not destroyed, and wait for the next drawing. A start at or past the
// pool's end does nothing.
void EditorView::HideLinesFrom(std::size_t first) {
    for (std::size_t i = first; i < lines.size(); ++i) {
        lines[i]->GetObject().SetActive(false);
    }
}

}  // namespace inkloop
