/*
 * Stops the match's routines from a delayed routine of its own.
 */
#include "tutorial/DeactivateGameManager.h"

#include "match/flow/GameManager.h"

void DeactivateGameManager::Awake() {
    StartRoutine(StopMatch());
}

engine::Routine DeactivateGameManager::StopMatch() {
    co_await engine::NextFrame();
    // Fetched after the wait, so no match pointer is held across the frame.
    if (GameManager* match = GameManager::Instance(); match != nullptr) {
        match->StopAllRoutines();
    }
}
