#pragma once
// One level of the gameplay scene: its own spawn points, opponent, path,
// civilians and objective texts, and the set-up that puts them in place when the
// gameplay controller activates the level.
#include <string>
#include <vector>

#include "engine/core/component.hpp"

class Vexo_Level_View_Model_Handler : public eng::Component {
public:
    std::string objectiveText;
    std::vector<std::string> secObjective;
    bool containsCutScene = false;
    eng::Ref<eng::GameObject> rccCam;  // rendering camera: first child of its first child
    eng::Ref<eng::GameObject> spawnPos;
    eng::Ref<eng::GameObject> spawnPos_opponent;
    eng::Ref<eng::GameObject> opponentPlayer;
    eng::Ref<eng::GameObject> opponentPlayer_health;
    eng::Ref<eng::GameObject> path;
    std::vector<eng::Ref<eng::GameObject>> civilians;
    std::vector<eng::Ref<eng::GameObject>> civilianspawnPoints;

    // Opponent tuning by difficulty in the time race (the opponent race always uses the first).
    struct Tuning {
        float max_speed, engine_torque;
    };
    static constexpr Tuning tuning_by_difficulty[3] = {{100, 3100}, {130, 3500}, {150, 3700}};
    // More memory than this: damage simulation and the far view.
    static constexpr int rich_memory_mb = 5100;
    static constexpr float far_clip_rich = 700, far_clip_poor = 500;

    void BusActive();
    // Starts the cut-scene wait on the gameplay controller.
    void cutSceneInitilized();

    void awake() override;
    void start() override;

private:
    void place_civilians();
    void tune_opponent(bool opponent_race);
    void adapt_to_memory();
};
