#pragma once

#include <string>

#include "game/AudioManager.h"
#include "game/Constants.h"
#include "game/GameContext.h"
#include "game/GameFixture.h"
#include "game/GameGlobalStatic.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/input/PointerSource.h"
#include "platform/services/RecordingHaptics.h"
#include "platform/storage/Prefs.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIElement.h"
#include "platform/ui/UiRect.h"
#include "ui/UIManager.h"

// The whole game with its shipped clips, and what a player sees of its interface.
class InterfaceFixture : public GameFixture {
protected:
    inkloop::UIManager& Ui() { return *inkloop::UIManager::Instance(); }

    bool MusicPlaying() {
        auto music = inkloop::AudioManager::Instance()->BgMusic();
        return music && music->IsPlaying();
    }

    // The object at a path from the scene's root object "Game".
    inkloop::platform::SceneObject& At(const std::string& path) {
        inkloop::platform::SceneObject* at = session->Scene().Find("Game").Get();
        std::size_t start = 0;
        while (at != nullptr && start <= path.size()) {
            const std::size_t end = std::min(path.find('/', start), path.size());
            at = at->Child(path.substr(start, end - start));
            start = end + 1;
        }
        EXPECT_NE(at, nullptr) << path;
        return *at;
    }

    std::string Label(const std::string& path) { return At(path).GetComponent<inkloop::platform::Text>()->GetText(); }
    bool Shown(const std::string& path) { return At(path).GetComponent<inkloop::platform::UIElement>()->IsShown(); }

    // A tap in screen pixels, as a finger does it.
    void Tap(inkloop::platform::Vec2 at) {
        using inkloop::platform::PointerKind;
        inkloop::platform::PointerSample sample;
        sample.contact = true;
        sample.position = at;
        session->Pointer().Feed(PointerKind::Mouse, sample);
        session->RunFrame();
        sample.contact = false;
        session->Pointer().Feed(PointerKind::Mouse, sample);
        session->RunFrame();
    }

    void TapObject(const std::string& path) {
        Tap(At(path).GetComponent<inkloop::platform::UiRect>()->ScreenRect().Center());
    }

    inkloop::platform::RecordingHaptics& Haptics() {
        return dynamic_cast<inkloop::platform::RecordingHaptics&>(*inkloop::GameContext::Haptics());
    }

    // Wins the level as the bird does on reaching the final target, up to the win panel.
    void WinLevel() {
        inkloop::GameGlobalStatic::gameState = inkloop::GAME_STATE::END;
        Manager().BeginWin();
        session->RunSeconds(0.9);
        ASSERT_TRUE(Shown("Canvas/NoThanks"));
    }
};
