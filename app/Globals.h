#pragma once
// The process-wide state the program still has, in one list: where each piece is declared, who sets
// it, and why it stays global. Everything else a component uses reaches it through its world
// (engine::World::Services(): the save, the input, the clock, the random generator) or through the
// setup it was given. RunApp installs all of it, once per run; tests and benchmarks install their own.
//
// Engine
// - engine::CurrentStore (platform/PersistentStore.h): the process's save, installed by RunApp beside
//   the world's own. No game or app code reads it any more: the stage services' counters, the
//   player's progress, the install mark, the pause menu's settings and the game scene's window
//   settings all take the world's store. Nothing in the program reads it; it can go with its setters.
// - engine::Time (platform/Time.h): one frame clock per process, advanced by the one frame loop.
//   The world's services reach it as `clock`.
// - engine::Random (platform/Random.h): one seeded sequence per run, so that a seed replays a run
//   exactly whatever code draws; the world's services reach it as `random`.
// - engine::Input's current input (platform/Input.h): the world makes its own input current; the
//   UI event system and the input adapter of the game read it. The world's services name it too.
// - engine::World::Current and engine::Scene::Active (core/World.h, core/Scene.h): the running world
//   and its live scene (the default parent of a clone). One world runs at a time.
// - engine::Scheduler::Current (async/Scheduler.h): the running world's scheduler, where tasks and
//   routines post their continuations.
// - engine::Screen's size (platform/Screen.h): the one window or offscreen surface.
// - engine::GlContext::Current and GraphicsBackend (render): one GL context per process; GL itself
//   is bound to a thread, not an object.
// - The log file (platform/Log.h) and the stop signal flags (platform/StopSignals.h): a signal
//   handler can only reach process-wide state, and every layer logs.
// - Font search paths (ui/Font.h): fonts are shared by every world of the process.
//
// Game
// - CurrentAttributionSdk, CurrentAttributionSettings and CurrentSocialSdk (game/sdk): the stand-ins
//   for platform SDKs, which are process-wide services on the platforms they stand in for;
//   ScopedLocalSdks sets them.
// - GamePaused (game/support/GamePause.h): whether the player has paused the game; the pause menu
//   sets it and the timed interpolations read it, like the time scale the pause also sets.
