#!/usr/bin/env python3
"""Road step 1: the first start. With no preferences the setup assistant comes up; walked
through by keys alone (Tab onto Continue, then Space on each of its eight steps, taking
every default: the on-screen mixer on the one stereo device), it closes, the rack comes up,
standing as the rack's layout table places its devices and controls, and the preferences
file holds the chosen output set-up on the test's sound card. The assistant recommends pitch
lock from the machine's speed: on a slow or busy machine it turns it off, and the decks' pitch
lock lights stay dark."""
from road import Road, check, wait_for, wait_rack

ASSISTANT = "Setup Assistant"
STEPS = ["Introduction", "Mixer Options", "Output Devices", "Output Setup", "Pitch Lock",
         "iTunes Integration", "iPod Integration", "Conclusion"]

with Road("road1_first_start") as road:
    road.make_home()
    road.start_program()
    assistant = road.wait_window(ASSISTANT)
    road.focus(assistant)
    before = road.screenshot("assistant-" + STEPS[0].replace(" ", "-").lower())
    road.key("Tab")
    for step in STEPS[1:]:
        road.key("space")
        # Each page paints its own title: wait for the window's picture to change.
        wait_for(f"the assistant's {step} page",
                 lambda: road.grab().changed(before, *road.window_geometry(assistant)) > 500, timeout=30)
        before = road.screenshot("assistant-" + step.replace(" ", "-").lower(), road.wait_still(assistant))
    road.key("space")
    wait_for("the assistant to close", lambda: not road.windows(ASSISTANT), timeout=30)
    rack = wait_rack(road)
    road.park_pointer()
    stored = road.preferences()
    rack.check_layout(pitch_lock=stored.get("PrefsPitchLockUsePitchLock") != "false")
    road.screenshot("rack")

    check(stored.get("PrefsCompletedSetupAssistant") == "true", f"assistant not marked done: {stored}")
    # Output mode 1: the on-screen mixer on one stereo device, master on its left channel and
    # the cue on its right.
    chosen = {k: stored.get(k) for k in ("OutputMode", "Mode1StereoOutputDeviceUniqueID",
                                         "Mode1MasterOutputChannel", "Mode1CueOutputChannel")}
    check(chosen == {"OutputMode": "1", "Mode1StereoOutputDeviceUniqueID": "alsa:default",
                     "Mode1MasterOutputChannel": "0", "Mode1CueOutputChannel": "1"},
          f"not the on-screen mixer on the test's sound card: {chosen}")
