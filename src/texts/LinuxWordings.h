#pragma once
// The texts whose words about the platform were made true for Linux ("Macintosh" became
// "computer", the system requirement names FFmpeg, the iTunes helper is run in place of
// iTunes), each with the English default it replaced; the rest of each sentence is as it was.
// To undo one, put its original back in ModLocalisationTable.inc and drop its row here.
// Translations keep their keys: a translated text still says what its translator wrote.

namespace ModLocalisation {

struct LinuxWording {
    const char* name;     // the accessor's name, as in ModLocalisationTable.inc
    const char* original; // the English default it had, UTF-8, byte for byte
};

inline constexpr LinuxWording kLinuxWordings[] = {
    {"Text_NoMacOSXDevicesWereFound", "No Mac OS X devices were found"},
    {"Text_CheckingForQuickTime", "Checking for QuickTime"},
    {"Text_RequiresQuickTime",
     "Sorry, but this version of Quendal requires Mac OS 10.4.9 or later and QuickTime 7.3 or later."},
    {"Text_DownloadAndInstallQuickTime", "Please download and install QuickTime."},
    {"Text_Out_MonoMixerUsedIfBullet1", "You only have one output device (the built-in Mac sound device)"},
    {"Text_Out_MonoMixer3", "Typically, this output will be your built-in Mac sound device."},
    {"Text_Out_MonoThruUsedIfBullet1", "You only have one output device (the built-in Mac sound device)"},
    {"Text_Out_MonoThru2", "Typically, this output will be your built-in Mac sound device."},
    {"Text_Assistant_Introduction_Text1",
     "This Assistant helps you set up Quendal on your Macintosh computer.\r\rThe Assistant will set up the "
     "following preferences:\r\r• Mixer Options\r• Output Devices\r• Output Setup\r• Pitch Lock\r• iTunes "
     "integration\r• iPod integration\r\rClick Continue to begin setting up Quendal."},
    {"Text_Assistant_OutputSetup_MonoMixerExplanation",
     "Your Macintosh has only one stereo output device.  The Mixer's \"Master\" output will play through the "
     "left speaker of this device in mono, and the \"Cue\" output will play through the right speaker in "
     "mono."},
    {"Text_Assistant_OutputSetup_MonoThruExplanation",
     "Your Macintosh has only one stereo output device.\r\n\r\nCD Players 1 and 3 will play in mono through "
     "the left speaker of this device.\r\n\r\nCD Players 2 and 4 will play in mono through the right speaker "
     "of this device."},
    {"Text_Assistant_OutputSetup_DJInStereoExplanation",
     "To DJ in stereo, you will need to add another stereo output device (or a multichannel output device) "
     "to your Macintosh."},
    {"Text_Assistant_PitchLock_Explanation2",
     "Pitch Lock requires a reasonably fast Macintosh computer.  Based on your Macintosh's specification and "
     "your chosen Output Setup, we recommend the following Pitch Lock setting:"},
    {"Text_Assistant_iTunesIntegration_IfYouSelectYes",
     "If you select \"Yes\", Quendal will launch iTunes whenever a value needs to be saved.  Clicking "
     "\"Continue\" below will present more options for saving values to iTunes."},
    {"Text_Assistant_iPodIntegration_Explanation1",
     "Quendal automatically detects and imports any iPods attached to your Macintosh computer."},
    {"Text_Assistant_iPodIntegration_IfYouSelectYes",
     "If you select \"Yes\", Quendal will launch iTunes whenever a value needs to be saved.  Clicking "
     "\"Continue\" below will present more options for saving values to iPods."},
};

} // namespace ModLocalisation
