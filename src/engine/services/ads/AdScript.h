#pragma once
// The script step that answers the test ad on screen, for --script runs and tests:
//
//   {"at": 12.0, "do": "ad", "answer": "complete"}   watched to the end, then closed
//   {"at": 12.0, "do": "ad", "answer": "close"}      closed as it is (early: no reward)
//   {"at": 12.0, "do": "ad", "answer": "fail"}       the ad breaks and fails to show
//
// With no test ad on screen the step fails, which logs an error saying so.

namespace engine {

// Adds the "ad" kind; must run before a script is loaded. Repeating it is harmless.
void RegisterAdScriptStep();

}  // namespace engine
