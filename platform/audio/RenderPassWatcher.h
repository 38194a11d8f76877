#pragma once
// A seam for tests: a function called on the rendering thread as each render pass of a device
// begins (true) and ends (false), so that a test can check that nothing in the pass locks,
// allocates or sleeps. The program installs none.
namespace platform::audio {

using RenderPassWatcher = void (*)(bool begins) noexcept;

// Any thread, before the passes it should see; null removes the watcher.
void SetRenderPassWatcher(RenderPassWatcher watcher);
// The watcher installed, or null. Audio thread.
RenderPassWatcher TheRenderPassWatcher() noexcept;

} // namespace platform::audio
