// Scripts that compile against the test context, written as a controller's scripts are: each
// reaches a part of the language (declarations, loops, branches, procedures, arrays, strings,
// numbers of every width, the context's operations and properties).
#include "FuzzSeeds.h"

#include "platform/script/ScriptTestContext.h"

// These are starting points for libFuzzer to mutate. A seed that no longer compiles would exercise
// only the refusal path, since a run follows only a successful Precompile.
std::vector<std::string> FuzzSeeds() {
    using scripttest::Lines;
    // Some seeds have values that can be followed by hand. In the array seed a(3) is 9, and 9 And
    // 12 leaves 8 in a(5), an element that exists only after the Redim. In the last seed t is
    // "urnt" + "a" + "A", six characters, so the even-length branch is taken. Its Do loop ends by
    // itself only if Pick returns something above 0; with a host that answers 0, the run's limits
    // end it.
    return {
        Lines({"Dim i As Integer", "Dim s As String", "For i = 1 To 3", "s = s & Str(i)", "Next",
               "DebugLog(s)"}),
        Lines({"Dim n As Integer = GetIntegerParameterValue(\"Deck\", \"Pitch\")", "If n > 3 Then",
               "DebugLog(\"high\")", "ElseIf n < -3 Then", "DebugLog(\"low\")", "Else", "DebugLog(\"flat\")",
               "End If"}),
        Lines({"Sub Twice(n As Integer)", "DebugLog(Str(n * 2))", "End Sub",
               "Function Half(d As Double) As Double", "Return d / 2", "End Function", "Twice(Pick(4))",
               "DebugLog(Str(Half(3.5)))"}),
        Lines({"Dim a(3) As Integer", "Dim i As Integer", "For i = 0 To 3", "a(i) = i * i", "Next",
               "Redim a(5)", "a(5) = BitWise_BitAnd(a(3), 12)", "DebugLog(Str(a(5)))"}),
        Lines({"Dim k As Int64 = &hFFFFFFFF", "Dim u As UInt8 = 200", "Dim d As Double = 1.5e3",
               "While k > 0", "k = k \\ 16", "u = u + 1", "Wend", "DebugLog(Str(u) + Str(d))"}),
        Lines({"If Not Initialised Then", "Initialised = True", "DebugLog(ControllerName)", "End If",
               "ButtonIsDown(7) = Not ButtonIsDown(7)",
               "Dim r As Integer = CallInterfaceScript(\"Other\", 1, \"two\")", "Select Case r", "Case 0",
               "DebugLog(\"none\")", "Case Else", "DebugLog(\"some\")", "End Select"}),
        Lines(
            {"Dim t As String = Mid(\"turntable\", 2, 4) + Left(\"ab\", 1) + Chr(65)", "Dim v As Variant = t",
             "If Len(t) Mod 2 = 0 And v <> \"\" Then DebugLog(Str(Asc(t) + Abs(-2) + Val(\"12\")))",
             "CDPlayer_SetPitch(0.25, 2)", "Dim x As Integer", "Do", "x = x + Pick(1)", "Loop Until x >= 3"}),
    };
}
