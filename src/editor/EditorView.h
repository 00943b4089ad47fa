#pragma once

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "game/LevelFile.h"
#include "platform/core/Ref.h"

namespace inkloop::platform {
class LineRenderer;
class Scene;
class SceneObject;
class SpriteRenderer;
}  // namespace inkloop::platform

namespace inkloop {

class LevelDocument;

// The level being edited, drawn as in play: the document is written to a
// scratch level file and built under the level root by the game's own level
// building (so colours, rings and templates are the game's), then frozen.
// Over it lie the editor's marks: the frame of the play area, an outline of
// every object (so unseen ones, stoppers and bounds, can be found), and the
// selected one's handles.
class EditorView final {
public:
    // Corners of an object's outline in the world, counter-clockwise from its bottom left.
    using Quad = std::array<platform::Vec2, 4>;
    enum class Handle { None, Rotate, Scale };
    static constexpr float HANDLE_SIZE = 0.4f;
    static constexpr float ROTATE_HANDLE_REACH = 0.9f;

    EditorView(platform::Scene& scene, std::filesystem::path scratchLevel);
    ~EditorView();
    EditorView(const EditorView&) = delete;
    EditorView& operator=(const EditorView&) = delete;

    [[nodiscard]] const std::filesystem::path& ScratchLevel() const { return scratchLevel; }
    // Writes the document to the scratch level; false with a reason.
    [[nodiscard]] bool WriteScratch(const LevelDocument& document, std::string& error) const;
    // Builds the scratch level under the level root in place of what is there, frozen.
    void Rebuild(const LevelDocument& document);
    // Takes away what Rebuild built and the marks (play-testing draws the level itself).
    void Clear();

    // The object placed for placement index, or null (a build that failed, an index past the level).
    [[nodiscard]] platform::SceneObject* ObjectOf(int index) const;
    [[nodiscard]] Quad OutlineOf(int index) const;
    // The topmost placement under a world point, or -1.
    [[nodiscard]] int PickAt(platform::Vec2 world) const;
    [[nodiscard]] Handle HandleAt(int selected, platform::Vec2 world) const;
    [[nodiscard]] platform::Vec2 CenterOf(int index) const;

    // Shows a placement on its object at once, while a drag is under way.
    void Preview(int index, const LevelPlacement& placement) const;
    // The marks for the selection (-1: none); snapping shows the grid.
    void DrawMarks(int selected, bool snapping);

private:
    [[nodiscard]] platform::Ref<platform::LineRenderer> Line(std::size_t index);
    void DrawQuad(std::size_t line, const Quad& quad, platform::Color color, float width);
    void DrawHandles(int selected);
    void DrawGrid(std::size_t& line);
    void HideLinesFrom(std::size_t first);

    platform::Scene& scene;
    std::filesystem::path scratchLevel;
    std::vector<platform::Ref<platform::SceneObject>> placed;
    platform::Ref<platform::SceneObject> marks;
    std::vector<platform::Ref<platform::LineRenderer>> lines;
    platform::Ref<platform::SpriteRenderer> rotateHandle;
    platform::Ref<platform::SpriteRenderer> scaleHandle;
};

}  // namespace inkloop
