/*
 * Strings and numbers shared by the game code, gathered so that a lookup and the thing it looks
 * for use the same spelling. All members are static, so the struct is used without an instance.
 * The texts have to match what lies outside the code: object names, tags and layers in the
 * content, and keys in saved preferences. Changing a preference key leaves the value saved under
 * the old one unread, and the reader gets its default instead.
 */
#pragma once

#include <array>
#include <string_view>

namespace inkloop {

// The game's vocabulary: tags, layers, object names, preference keys, sound
// names and tuning numbers. The one place every such string is written.
struct Constants final {
    // Tags and layers.
    static constexpr std::string_view PLAYER = "Player";
    static constexpr std::string_view LINE = "Line";
    // Begins with INIT_LINES_PREFIX, so text equal to this also passes a prefix test against that
    // constant.
    static constexpr std::string_view INIT_LINE = "Lines_InitLine";
    // Serves both as a tag and as a layer name. UpdateLineColor finds objects by this tag and then
    // compares their layer with the layer of the same name, so a tagged dot may lie on another
    // layer.
    static constexpr std::string_view DOT = "Dot";
    static constexpr std::string_view DOT_HIDE = "DotHide";
    static constexpr std::string_view BOUND = "Bound";
    static constexpr std::string_view PLAYER_BOUND = "PlayerBound";
    static constexpr std::string_view DISABLE_DRAW = "DisableDraw";
    static constexpr std::string_view LINE_BODY = "LineBody";
    static constexpr std::string_view OBSTACLE = "Obstacle";
    static constexpr std::string_view DRAWING_LINE = "DrawingLine";
    static constexpr std::string_view MOVING_PLATFORM = "MovingPlatform";
    static constexpr std::string_view MOVING_COLLIDER = "MovingCollider";
    static constexpr std::string_view OBSTACLE_DYNAMIC = "ObstacleDynamic";
    static constexpr std::string_view OBSTACLE_STATIC = "ObstacleStatic";
    static constexpr std::string_view TARGET = "Target";
    static constexpr std::string_view FINAL_TARGET = "FinalTarget";
    static constexpr std::string_view DEFAULT_LAYER = "Default";
    // Every layer the game names; the physics settings must define them all.
    static constexpr std::array<std::string_view, 12> LAYERS = {
        DEFAULT_LAYER, LINE, DOT, DOT_HIDE, PLAYER, OBSTACLE, MOVING_PLATFORM, MOVING_COLLIDER,
        LINE_BODY, DRAWING_LINE, DISABLE_DRAW, TARGET};

    // Name prefixes and names the level building looks at.
    static constexpr std::string_view INIT_LINES_PREFIX = "Lines_Init";
    static constexpr std::string_view FINAL_LINES_PREFIX = "Lines_Final";
    // The bird's number is appended: bird 2 becomes "Birds_Player2".
    static constexpr std::string_view BIRD_PREFIX = "Birds_Player";
    static constexpr std::string_view CIRCLE_DYNAMIC = "CircleDynamic";
    static constexpr std::string_view ENV = "Env";
    static constexpr std::string_view LEVEL_TIP = "LevelTip";
    static constexpr std::string_view COUNT = "Count";

    // Preference keys.
    static constexpr std::string_view DISPLAY_LEVEL_CACHE_KEY = "currDisplayLevelKey";
    // Holds the number of a level file, while the display level may run past the number of files;
    // RealLevelOf maps one to the other.
    static constexpr std::string_view CURRENT_LEVEL_CACHE_KEY = "currRealLevelKey";
    static constexpr std::string_view CURRENT_PENCIL_INDEX_CACHE = "currPencilIndexKey";
    // A comma-separated list of pencil numbers, such as "2,3".
    static constexpr std::string_view PURCHASED_PENCILS = "purchasedPencilKey";
    static constexpr std::string_view CURRENT_BIRD_INDEX_CACHE = "currBirdIndexKey";
    static constexpr std::string_view PURCHASED_BIRDS = "purchasedBirdKey";
    static constexpr std::string_view MY_COIN = "myCoin";
    // The real level's number is appended, as in "showTipPrefix7"; a stored 1 means that the
    // level's tip is unlocked.
    static constexpr std::string_view CACHE_TIP_PREFIX = "showTipPrefix";
    static constexpr std::string_view MUSIC_ON = "musicOn";
    static constexpr std::string_view SOUND_ON = "soundOn";
    static constexpr std::string_view VIBRATION_ON = "vibrationOn";
    // The local date is appended, so each day counts under a key of its own and starts afresh
    // without a reset.
    static constexpr std::string_view CACHE_DAY_STORE_AD_PREFIX = "cacheDayStoreAdPrefix";
    // The display levels won so far, as runs ("1-12,15"); written with the win.
    static constexpr std::string_view WON_LEVELS_CACHE_KEY = "wonLevelsKey";

    // Bird animation statuses.
    static constexpr int PLAYER_IDLE = 1;
    static constexpr int PLAYER_PICK_WING = 2;
    static constexpr int PLAYER_FLY = 3;
    static constexpr int PLAYER_DROP = 4;

    // Sounds.
    static constexpr std::string_view BG_MUSIC = "Teddy";
    static constexpr std::string_view BUTTON_TAP_AUDIO = "UI_Click_Aftertap_mono";
    static constexpr std::string_view PENCIL_DRAWING = "Pencil_Drawing";
    static constexpr std::string_view WIN_CHEERS = "Audience_Cheers";

    // Tuning.
    static constexpr int AD_INTERVAL_SECONDS = 90;
    static constexpr int BONUS_COMPLETED_LEVEL = 50;
    static constexpr int BONUS_WIN_EXTRA_COIN = 150;
    static constexpr int BONUS_LOOK_REWARDED_VIDEO = 150;
    static constexpr int MAX_DYNAMIC_CIRCLE_MASS = 20;
    static constexpr int DOT_COUNT = 1200;
    static constexpr int BEGIN_AD_LEVEL = 3;

    // Display levels whose tip is always shown.
    static inline std::array<int, 2> TipLevels = {1, 4};
};

}  // namespace inkloop
