#pragma once
// A fighter in the arena, the player's and every bot: on the root object of a character made
// from a skin's character template, next to its physics body, its navigation agent and its
// solid collider.
//
// Three things move a character, at different times: the navigation agent in normal play
// (every physics step the character gives it a destination), the physics body only for the
// knock-back of a stun, and a slide, which moves the transform straight along the facing with
// the agent switched off. A sliding character stuns whoever it touches.
//
// Items and kills, and the bots' decisions, add to this component in their own files.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "engine/core/Vector3.h"
#include "engine/core/World.h"
#include "engine/nav/NavMesh.h"
#include "foundation/Message.h"
#include "match/character/CharacterState.h"
#include "match/sound/PlayerCharacter.h"

namespace engine {
class NavMeshAgent;
class Rigidbody;
class SpriteRenderer;
}  // namespace engine

class CharacterAnimator;
class CharacterView;
class ItemOnGround;
class ItemOnUser;
class NameController;

class CharacterBase final : public engine::Component,
                            public IMessageHandle,
                            public IPlayerCharacter {
  public:
    static constexpr const char* SLIDE = "Slide";
    static constexpr const char* FALL = "Fall";
    static constexpr const char* STANDUP = "StandUp";
    static constexpr float MAX_TIME_ELAPSE = 2.0f;
    // The preference the start panel sets to 1 when the next match starts with a weapon.
    static constexpr const char* SPAWN_WEAPON = "spawn_weapon";

    // --- template settings (scene parts of the character)
    // The dead body's views; at set-up they take the living body's look.
    std::vector<engine::Ref<CharacterView>> meshesBodyDeadCharacter;
    engine::Ref<CharacterView> meshBodyMainCharacter;
    engine::Ref<engine::GameObject> deadAnimation;
    engine::Ref<engine::GameObject> mainCharacter;
    float speed = 5.0f;
    float slideSpeedMultiplier = 15.0f;
    engine::Template miniMapCameraTemplate;
    engine::Ref<CharacterAnimator> animator;
    engine::Ref<NameController> panelName;
    engine::Ref<engine::GameObject> fxShield;
    engine::Ref<engine::GameObject> fxStart;
    engine::Ref<engine::GameObject> fxSpeed;
    engine::Ref<engine::GameObject> fxSlide;
    engine::Ref<engine::GameObject> shadow;
    engine::Ref<engine::GameObject> downCircle;
    engine::Ref<engine::GameObject> pointer;
    engine::Ref<engine::GameObject> sliderWeaponHolder;
    engine::Ref<engine::GameObject> sliderSlideHolder;
    engine::Transform* sliderWeapon = nullptr;
    engine::Transform* sliderSlide = nullptr;
    engine::Transform* itemHolder = nullptr;
    engine::Ref<engine::SpriteRenderer> miniMapPivot;
    engine::Ref<engine::GameObject> playerName;

    // --- state
    float horizontal = 0.0f;
    float vertical = 0.0f;
    bool canSlide = true;
    engine::Vector3 moveDirection;
    engine::Ref<engine::Rigidbody> rb;
    float jetPackTimeMultiplier = 1.0f;
    engine::Ref<engine::NavMeshAgent> navAgent;
    float timerSliding = 0.0f;
    // A bot's destination object (a ground item or another character), its roaming point and
    // the seconds since it chose that point.
    engine::Ref<engine::GameObject> target;
    float timeElapseFindTargetPos = 0.0f;
    engine::Vector3 targetPos;
    CharacterState state = CharacterState::Normal;
    // What the character carries (none once destroyed), and the countdown of its weapon,
    // which a newer weapon stops.
    engine::Ref<ItemOnUser> weapon;
    engine::Ref<ItemOnUser> jetpack;
    engine::RoutineHandle weaponCountdown;

    bool IsSliding() const { return isSliding_; }
    void SetIsSliding(bool sliding) { isSliding_ = sliding; }
    const std::string& CharacterName() const { return characterName_; }
    bool IsPlayer() const override { return isPlayer_; }
    int Kills() const { return kills_; }
    int KillingSpree() const { return killingSpree_; }
    int KillingSpreeMax() const { return killingSpreeMax_; }
    engine::Transform* ItemHolder() const { return itemHolder; }
    bool HasShield() const;
    bool HasWeapon() const;

    // Ready for play: after the controller placed a new character, and again on a revive.
    void Setup(bool isPlayer, const std::string& characterName);
    // A stationary target for the tutorial.
    void SetupTutorial();
    void Slide();
    // A slider's push (isKilled false) or a weapon's killing hit from `opponent`.
    void GetHit(bool isKilled, engine::Transform* opponent);
    void Die();
    // Called once by the ground item this character touched, which then goes away.
    void TakeItem(ItemOnGround* itemOnGround);
    // Hangs the carried form of the item on the item holder.
    ItemOnUser* SpawnItemOnUser(ItemOnGround* itemOnGround);
    // An item's eight seconds; a weapon's drain its bar over the head.
    engine::Routine CountdownItem(bool isWeapon, std::function<void()> onOutOfTime);
    // Arms the player at the start of a match: the weapon of a pickup, without the pickup.
    void SpawnWeaponOnStart(ItemOnGround* itemOnGround);
    // One kill for this character.
    void Attack();
    void PlayAnimation(const std::string& animationName);
    // The nearest point of the navigation mesh within 4 units, else where the character is.
    engine::Vector3 GetProjectiledPositionOnNavMesh(engine::Vector3 position) const;

    void Handle(const Message& message) override;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void FixedUpdate() override;
    void Update() override;
    void LateUpdate() override;
    void OnCollisionStay(const engine::Collision& collision) override;

  private:
    // How far from a wanted point the navigation mesh may be for the point to count.
    static constexpr float NAV_MESH_REACH = 4.0f;

    void CheckForMove();
    void TakeInput();
    // --- a bot's decisions (CharacterBot.cpp); each routine ends at once on the player.
    // Renews the roaming point when it is near or has been kept long enough.
    void FindRandomTargetPos();
    // Where a bot heads this physics step: its target if it has a live one, else its roaming
    // point, both put on the navigation mesh.
    engine::Vector3 BotDestination();
    // The bot's share of the bus: item messages send an idle bot to fetch, a kill drops prey.
    void HandleBotMessage(const Message& message);
    engine::Routine CheckForSlideAI();
    engine::Routine FindClosestItemTarget();
    // The hunt of an armed bot: the nearest other character, chosen again now and then.
    engine::Routine FindClosestAttackTarget();
    void CheckForSlide();
    void CheckForCharacterOnNavMesh();
    void StabilizePlayerUI();
    // Whether a slide may move the character to `position`: near enough the walkable floor.
    bool StaysOnFloor(engine::Vector3 position) const;
    engine::Routine SlideMotion();
    engine::Routine CoolDownSlide();
    engine::Routine Recover();
    engine::Routine DelayDisable(float delay);
    // --- items (CharacterItems.cpp)
    // The bar, the countdown and the hunt of a weapon just put in hand.
    void ArmWeapon();
    // A weapon's time is up: the character is back to roaming and its spree is over.
    void EndWeapon();
    // On the start of play, the player's weapon won by the pre-match offer.
    void StartWithWeaponIfEarned();
    void DestroyCarriedItems();

    bool isSliding_ = false;
    bool isPlayer_ = false;
    // A bot's last goal and its point on the mesh (none when the mesh is too far from it):
    // most steps a bot heads for the same roaming point or lying item as the step before, and
    // the look-up was the dearest part of its step. Prey moves a little every step: the
    // polygon it was on is looked at first.
    struct ProjectedGoal {
        const engine::NavMesh* mesh = nullptr;
        engine::Vector3 goal;
        std::optional<engine::Vector3> onMesh;
        engine::NavMeshHint hint;
    };
    ProjectedGoal botGoal_;
    // Where on the floor the character's own position was last looked up: the slide's steps
    // and the player's stick ask about points close together.
    mutable engine::NavMeshHint floorHint_;
    // The character's rotation when its tag and bars were last stood upright.
    engine::Quaternion stabilizedFor_{0.0f, 0.0f, 0.0f, 0.0f};
    std::string characterName_;
    int kills_ = 0;
    int killingSpree_ = 0;
    int killingSpreeMax_ = 0;
};
