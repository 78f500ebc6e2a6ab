// The real program, headless with a script, against the simulated instrument:
// one table of scenarios, each with its script, simulator options, the command
// bytes the instrument must receive, the transcript lines the user must see
// and the files that must (or must not) change.

#include "sim/options.h"
#include "sim/session.h"
#include "tests/e2e/byte_pattern.h"
#include "tests/e2e/run_program.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Where the program's resource file comes from in a run.
enum class Uir {
    beside_program, // the built file next to the built program
    missing,        // a copy of the program in a directory without the file
    corrupted,      // the built file with a broken magic word, in the run's directory
    newer,          // the built file claiming format version 8, in the run's directory
    contract,       // a panel and menu bar with only the contract's entries, likewise
};

struct FileExpect {
    enum class Kind {
        unchanged, // as it was before the run
        capture,   // `header` followed by the simulator's held record, 500 lines
        log,       // a recording's measurements: the column names, then `lines` lines
    };
    std::string name; // in the run's directory
    Kind kind = Kind::unchanged;
    std::string header;
    int lines = 0; // of a log, one per data file NAME-00001.sig ... in order
};

// The first byte received after the first `after` comes at least `min_ms` later.
struct Pause {
    int after = -1;
    long min_ms = 0;
};

struct Scenario {
    const char* name = "";
    std::vector<std::string> sim_args;
    const char* script = ""; // lines separated by ';'
    const char* bytes = "";  // pattern (byte_pattern.h) over every byte received
    // Every transcript line other than "action:" lines, in order. "{dir}" is
    // the run's directory. A "values:" or "graph:" line matches when each of
    // its blank-separated items is among the actual line's items. A text
    // ended by "{middle}" may be shown shortened in its middle to fit the
    // message buffer (71 bytes).
    std::vector<std::string> shown;
    int exit_status = 0; // as the shell sees it
    Uir uir = Uir::beside_program;
    std::vector<std::pair<std::string, std::string>> files_before;
    std::vector<std::string> dirs_before; // directories made before the run
    std::vector<FileExpect> files;
    Pause pause = {};
};

// "--status=" with the seven interpreted bytes; the rest are zero.
std::string status(std::vector<int> first_bytes) {
    std::string hex;
    first_bytes.resize(22, 0);
    for (int b : first_bytes) {
        char two[3];
        std::snprintf(two, sizeof two, "%02X", b & 0xFF);
        hex += two;
    }
    return "--status=" + hex;
}

// Status bytes 0 to 6: timebase, flags 1, level A, flags 3, vertical, level B, flags 6.
// Byte 6 bit 1 set is a held instrument, which start-up shows as the hold
// switch off: the program acquires from its first pass.
const std::string RUNNING = status({8, 0x00, 143, 0x10, 6, 100, 0x00});
const std::string HELD = status({8, 0x00, 143, 0x10, 6, 100, 0x02});
// A signal without noise, so that what the instrument holds is known exactly.
const std::string SIGNAL = "--signal=triangle,250,3,0.2,0";

// Timebase 8 (1 ms, a twentieth between samples) and vertical 6 (0.5 V, over 15).
const char* const HEADER_TB8_V6 = "5258\r\n1\r\n128\r\n0.033333\r\n5.0e-005\r\n500\r\n";
// Timebase 17 (1 s) and vertical 7 (1 V).
const char* const HEADER_TB17_V7 = "5258\r\n1\r\n128\r\n0.066667\r\n0.05\r\n500\r\n";

const char* const NO_ECHO_240 = "message: Command 240: no Echo!";
const char* const EXIT_ANYWAY_YES = "confirm: WARNING :  Data not saved !  Exit anyway ? -> yes";
const char* const LINK_PROBLEM = "message: Serial communication problem! Exiting program!";
const char* const NO_DATA_STOP = "confirm: WARNING: Instrument returned no data! Stop?";
const char* const BAD_DATA = "confirm: WARNING: Bad data! Continue?";
const char* const SELECT_FILE = "file: Select the file name : -> ";
const char* const NOT_SAVED = "message: Data not saved !";
const std::vector<std::string> NO_ANSWER_DIALOGUE = {
    NO_ECHO_240,
    "message: No respones from the instrument!",
    "message: Put the Scope in Remote Mode - Press '2nd Ouptut'!",
    "message: Check the Serial Port cable connection!",
};

const char* const RETRY_NO = "confirm: Retry communication? -> no";

std::vector<std::string> concat(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The panel as the resource file leaves it (the instrument's values differ).
const char* const FILE_VALUES = "values: 1=8 3=128 4=7 9=1 10=2 12=128 13=0 15=0 16=0 17=0 18=1";

const std::string LONG_NAME = "a_rather_long_waveform_file_name_xyz.sig";

const char* const RECORD_AS = "file: Record waveforms as : -> {dir}/run.sig (2)";

// The data files run-00001.sig to run-0000N.sig of a recording, each the
// held record, and its log with N lines.
std::vector<FileExpect> recorded(int n) {
    std::vector<FileExpect> files;
    for (int i = 1; i <= n; ++i) {
        files.push_back({.name = "run-0000" + std::to_string(i) + ".sig",
                         .kind = FileExpect::Kind::capture,
                         .header = HEADER_TB8_V6});
    }
    files.push_back(
        {.name = "run-measurements.csv", .kind = FileExpect::Kind::log, .header = "", .lines = n});
    return files;
}

// Each row names only the fields it needs; the others keep their defaults.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
const std::vector<Scenario> SCENARIOS = {
    // ---- Start-up
    {.name = "CompleteBlockFillsPanelAndPlacesCursorsWithLevelsOutsideBandAtMid",
     .sim_args = {status({5, 0x80, 7, 0xD0, 3, 249, 0x5A})},
     .script = "values;graph 0;menu 768;yes",
     .bytes = "240 244",
     .shown = {"values: 1=5 3=128 4=3 9=0 12=128 13=3 14=1 15=64 16=1 17=1 18=2",
               "graph: 0 plots=0 active=2 1=0,128 2=60,128 3=120,128", EXIT_ANYWAY_YES, "exit: 0"}},
    {.name = "CompleteBlockLevelsAtBandEdgesPassAndRunningInstrumentShowsHoldOn",
     .sim_args = {status({17, 0x00, 8, 0x20, 0, 248, 0x80})},
     .script = "values;graph 0;menu 768",
     .bytes = "240",
     .shown = {"values: 1=17 3=8 4=0 9=1 12=248 13=0 14=2 15=128 17=0 18=1",
               "graph: 0 plots=0 active=2 1=0,128 2=60,8 3=120,248", "exit: 0"}},
    {.name = "StatusOf21BytesWarnsAndKeepsFileValues",
     .sim_args = {status({3, 0x80, 200, 0xE0, 9, 20, 0x9A}), "--fault=short-status=21"},
     .script = "values;menu 768",
     .bytes = "240",
     .shown = {"message: Status request returned 21 bytes.",
               "message: WARNING: Bad instrument status!", FILE_VALUES, "exit: 0"}},
    {.name = "SilentInstrumentRetryAnsweredNoEndsAfterFirstAction",
     .sim_args = {"--fault=silent-after=0"},
     .script = "no;menu 768",
     .bytes = "240",
     .shown = concat(NO_ANSWER_DIALOGUE, {RETRY_NO, LINK_PROBLEM, "exit: 0"})},
    {.name = "SilentInstrumentRetryAnsweredYesAsksAgainAndSuggestsAnotherPort",
     .sim_args = {"--fault=silent-after=0"},
     .script = "yes;menu 768",
     .bytes = "240 240",
     .shown =
         concat(NO_ANSWER_DIALOGUE, {"confirm: Retry communication? -> yes", NO_ECHO_240,
                                     "message: Open the Serial Port Settings and try another port!",
                                     LINK_PROBLEM, "exit: 0"})},
    {.name = "RetryAnsweredByInstrumentKeepsFileValuesAndGoesOn",
     .sim_args = {status({3, 0x80, 200, 0xE0, 9, 20, 0x9A}), "--fault=no-echo@1"},
     .script = "yes;values;menu 768",
     .bytes = "240 240",
     .shown = concat(NO_ANSWER_DIALOGUE,
                     {"confirm: Retry communication? -> yes", FILE_VALUES, "exit: 0"})},
    // A failed load skips the link set-up; the status exchange still runs, on a
    // port that was never opened, so the instrument hears nothing and the
    // no-answer dialogue follows.
    {.name = "MissingResourceFileIsReportedThenStatusExchangeFailsAndEndsWithZero",
     .sim_args = {RUNNING},
     .script = "yes;no",
     .bytes = "",
     .shown = concat(
         {"message: Unable to open file !", "confirm: Set communication BREAK flag ? -> yes"},
         concat(NO_ANSWER_DIALOGUE, {RETRY_NO, "exit: 0"})),
     .uir = Uir::missing},
    {.name = "CorruptedResourceFileIsFatalAndYesEndsWithMinusOne",
     .sim_args = {RUNNING},
     .script = "yes",
     .bytes = "",
     .shown = {"message: Not a UIR-file or file corrupted !  Exiting ...",
               "confirm: Unrecoverable error ! Exit programme ? -> yes", "exit: -1"},
     .exit_status = 255,
     .uir = Uir::corrupted},
    {.name = "CorruptedResourceFileAnsweredNoSetsBreakAndEndsWithZero",
     .sim_args = {RUNNING},
     .script = "no;no",
     .bytes = "",
     .shown = concat({"message: Not a UIR-file or file corrupted !  Exiting ...",
                      "confirm: Unrecoverable error ! Exit programme ? -> no",
                      "message: Communication BREAK flag is set !"},
                     concat(NO_ANSWER_DIALOGUE, {RETRY_NO, "exit: 0"})),
     .uir = Uir::corrupted},
    {.name = "NewerResourceFileVersionIsOutOfDate",
     .sim_args = {RUNNING},
     .script = "no;no",
     .bytes = "",
     .shown = concat(
         {"message: File format is out-of-date !", "confirm: Set communication BREAK flag ? -> no"},
         concat(NO_ANSWER_DIALOGUE, {RETRY_NO, "exit: 0"})),
     .uir = Uir::newer},

    // ---- Setting handlers (the instrument runs, so start-up shows hold on and
    // the whole byte stream is the handlers' own)
    {.name = "TimebaseStepsByDifferenceAndSendsOnlySelectWhenEqual",
     .sim_args = {RUNNING},
     .script = "set 1 12;set 1 12;set 1 8;values;menu 768",
     .bytes = "240 240 99 113 97 240 99 240 99 65 81",
     .shown = {"values: 1=8", "exit: 0"}},
    {.name = "VerticalStepsDownAndUpByDifference",
     .sim_args = {RUNNING},
     .script = "set 4 2;set 4 11;values;menu 768",
     .bytes = "240 240 115 65 81 240 115 113 113 113",
     .shown = {"values: 4=11", "exit: 0"}},
    {.name = "HoldOffOnRunningInstrumentSendsNothingAndHoldOnToggles",
     .sim_args = {RUNNING},
     .script = "set 9 0;idle 2;set 9 1;graph 0;menu 768;yes",
     .bytes = "240 240 244+ 240 17",
     .shown = {"graph: 0 plots=1", EXIT_ANYWAY_YES, "exit: 0"}},
    {.name = "HoldOnHeldInstrumentSendsNothingAndHoldOffToggles",
     .sim_args = {HELD},
     .script = "idle 1;set 9 1;graph 0;set 9 0;idle 1;set 9 1;set 9 1;values;menu 768;yes",
     .bytes = "240 244 240 240 17 244+ 240 17 240",
     .shown = {"graph: 0 plots=1", "values: 9=1", EXIT_ANYWAY_YES, "exit: 0"}},
    {.name = "HoldOffInSingleModePausesThenAcquiresTheShot",
     .sim_args = {status({8, 0x00, 143, 0x10, 6, 100, 0x82})},
     .script = "set 9 1;set 9 0;idle 1;values;menu 768;yes",
     .bytes = "240 240 240 17 244+",
     .shown = {"values: 9=0 15=128", EXIT_ANYWAY_YES, "exit: 0"},
     .pause = {.after = 17, .min_ms = 500}},
    {.name = "SingleShotCycleReleasesHoldThatItsQuestionSetOnce",
     .sim_args = {status({8, 0x00, 143, 0x10, 6, 100, 0x82}), "--fault=short-waveform=0"},
     .script = "set 9 1;set 9 0;yes;values;idle 1;yes;values;menu 768;yes",
     .bytes = "240 240 240 17 244 17 240 17 244 17 240 17",
     .shown = {std::string(NO_DATA_STOP) + " -> yes", "values: 9=0",
               std::string(NO_DATA_STOP) + " -> yes", "values: 9=1", EXIT_ANYWAY_YES, "exit: 0"},
     .pause = {.after = 17, .min_ms = 500}},
    {.name = "ThreeWayAdvancesUntilFieldMatches",
     .sim_args = {RUNNING},
     .script = "set 14 0;values;menu 768",
     .bytes = "240 240 127 240 127 240",
     .shown = {"values: 14=0", "exit: 0"}},
    {.name = "ThreeWayFieldOf3CountsAs2",
     .sim_args = {status({8, 0x00, 143, 0x30, 6, 100, 0x00})},
     .script = "set 14 2;set 14 0;values;menu 768",
     .bytes = "240 240 240 127 240",
     .shown = {"values: 14=0", "exit: 0"}},
    {.name = "PreTrigOnInAutoShowsNormalWarnsThenAdvancesPreTrig",
     .sim_args = {RUNNING},
     .script = "set 13 2;values;menu 768",
     .bytes = "240 240 71 240 71 240",
     .shown = {"message: WARNING: PreTrig runs only in Normal or Single mode!",
               "values: 13=2 15=64", "exit: 0"}},
    {.name = "ManualRefusedInPreTrigReselectsInstrumentModeAndSendsNothing",
     .sim_args = {status({8, 0x00, 143, 0x10, 6, 100, 0x48})},
     .script = "set 15 3;values;menu 768",
     .bytes = "240 240",
     .shown = {"message: WARNING: Can not set Auto or Manual in PreTrig mode!",
               "values: 9=1 13=1 15=64", "exit: 0"}},
    {.name = "TriggerModeAutoAdvancesToSingleAndShowsHoldOn",
     .sim_args = {HELD},
     .script = "idle 1;set 15 0;values;set 15 1;menu 768;yes",
     .bytes = "240 244 240 87 240 87 240 87 240 240 87 240 87 240 87 240",
     .shown = {"values: 9=1 15=0", EXIT_ANYWAY_YES, "exit: 0"}},
    {.name = "TogglesSendOnlyWhenSwitchAndInstrumentDiffer",
     .sim_args = {RUNNING},
     .script = "set 16 1;set 16 1;set 16 0;set 17 1;set 17 0;set 18 1;set 18 1;set 18 0;menu 768",
     .bytes = "240 240 95 240 240 95 240 111 240 111 240 79 240 240 79",
     .shown = {"exit: 0"}},
    {.name = "Button19SendsItsCommand",
     .sim_args = {RUNNING},
     .script = "press 19;menu 768",
     .bytes = "240 51",
     .shown = {"exit: 0"}},
    {.name = "Button19WithoutEchoDoesNotEndTheProgram",
     .sim_args = {RUNNING, "--fault=no-echo@2"},
     .script = "press 19;menu 768",
     .bytes = "240 51",
     .shown = {"message: Command 51: no Echo!", "exit: 0"}},

    {.name = "WrongEchoAnsweredNoGoesOnWithoutEndingTheProgram",
     .sim_args = {RUNNING, "--fault=wrong-echo@3"},
     .script = "set 1 9;no;menu 768",
     .bytes = "240 240 99 97",
     .shown = {"confirm: Echo error: 99 returns 100. Continue? -> no", "exit: 0"}},
    // A menu bar with only the contract's entries: 2, 3 and 4 tell so, the
    // others do nothing.
    {.name = "MenuEntriesWithoutFunctionOnlyTellSo",
     .sim_args = {RUNNING},
     .script = "menu 2;menu 3;menu 4;menu 258;menu 262;menu 263;menu 264;menu 265;menu 513;"
               "menu 514;menu 768",
     .bytes = "240",
     .shown = {"message: No signal loading in this program version!",
               "message: No setup saving in this program version!",
               "message: No setup loading in this program version!", "exit: 0"},
     .uir = Uir::contract},
    // Ours shows Save setup dimmed: it cannot be picked, and a script that
    // tries ends there.
    {.name = "OurMenuBarDimsSaveSetup",
     .sim_args = {RUNNING},
     .script = "menu 3;menu 768",
     .bytes = "240",
     .shown = {"script: line 1: no enabled menu entry 3", "exit: 3"},
     .exit_status = 3},

    // ---- Cursors
    {.name = "LevelACursorStepsTheInstrumentLevel",
     .sim_args = {RUNNING},
     .script = "set 10 1;cursor 0 2 60 100.5;values;cursor 0 2 60 130;values;graph 0;menu 768",
     .bytes = "240 103 240 113 97{6} 240 103 240 65 240",
     .shown = {"values: 3=100", "values: 3=130", "graph: 0 active=2 2=60,130", "exit: 0"}},
    {.name = "LevelBCursorComparesWith255MinusTheByte",
     .sim_args = {RUNNING},
     .script = "set 10 2;cursor 0 3 120 200;values;menu 768",
     .bytes = "240 119 240 65 81{7} 240",
     .shown = {"values: 12=200", "exit: 0"}},
    {.name = "DraggingAnotherCursorAppliesTheSelectedLevelAgain",
     .sim_args = {RUNNING},
     .script = "set 10 1;cursor 0 3 120 200;values;graph 0;menu 768",
     .bytes = "240 103 240 240",
     .shown = {"values: 3=143", "graph: 0 active=2 2=60,143 3=120,200", "exit: 0"}},
    // The wheel over a ring steps it a choice a notch, as Up and Down do:
    // Time/div from 8 up two, Volts/div from 6 down one.
    {.name = "WheelOverARingStepsItANotchAChoice",
     .sim_args = {HELD},
     .script = "set 9 1;wheel 500 117 1;wheel 500 117 1;wheel 580 117 -1;values;menu 768",
     .bytes = "240 240 240 99 97 240 99 97 240 115 81",
     .shown = {"values: 1=10 4=5", "exit: 0"}},
    // (250, 230) lies in the plot area, far from every cursor.
    {.name = "ClickAwayFromTheCursorsKeepsTheLevelADragMovesIt",
     .sim_args = {RUNNING},
     .script = "set 10 1;click 250 230;graph 0;drag 250 230 250 200;graph 0;menu 768",
     .bytes = "240 103 240 113{3} 97{2} 240",
     .shown = {"graph: 0 active=2 2=60,143", "graph: 0 active=2 2=254.412,48.1667", "exit: 0"}},
    {.name = "ContractPanelClickAwayFromTheCursorsBringsTheLevelThere",
     .sim_args = {RUNNING},
     .script = "set 10 1;click 250 230;graph 0;menu 768",
     .bytes = "240 103 240 113 97 240",
     .shown = {"graph: 0 active=2 2=251.429,110.226", "exit: 0"},
     .uir = Uir::contract},
    {.name = "TriggerCursorSnapsBackToZeroWithPreTrigOff",
     .sim_args = {RUNNING},
     .script = "set 10 0;cursor 0 1 100 50;values;graph 0;menu 768",
     .bytes = "240",
     .shown = {"values: 2=0", "graph: 0 1=0,248", "exit: 0"}},
    {.name = "TriggerCursorSnapsBackTo256WithPreTrigOn",
     .sim_args = {status({8, 0x00, 143, 0x10, 6, 100, 0x48})},
     .script = "set 10 0;cursor 0 1 100 50;values;graph 0;menu 768",
     .bytes = "240",
     .shown = {"values: 2=256", "graph: 0 1=256,248", "exit: 0"}},
    {.name = "MeasurementPairShowsDifferencesAndCursor5SelectsOnly",
     .sim_args = {RUNNING},
     .script = "set 10 3;cursor 0 4 100 50;cursor 0 5 40 80;values;graph 0;set 10 4;graph 0;"
               "menu 768",
     .bytes = "240",
     .shown = {"values: 5=-30 11=60", "graph: 0 active=4 4=100,50 5=40,80",
               "graph: 0 active=5 4=100,50 5=40,80", "exit: 0"}},

    // ---- Acquisition
    {.name = "BadDataContinueDrawsNothingAndNoLeadsToNoDataQuestion",
     .sim_args = {HELD, "--fault=short-waveform=300"},
     .script = "idle 1;yes;graph 0;menu 768;no;yes;values;yes",
     .bytes = "240 244 244 17 240 17",
     .shown = {std::string(BAD_DATA) + " -> yes", "graph: 0 plots=0",
               std::string(BAD_DATA) + " -> no", std::string(NO_DATA_STOP) + " -> yes",
               "values: 9=1", EXIT_ANYWAY_YES, "exit: 0"}},
    {.name = "NoDataAnsweredNoTriesAgainAndYesHoldsTheInstrument",
     .sim_args = {HELD, "--fault=short-waveform=0"},
     .script = "idle 1;no;menu 768;yes;yes",
     .bytes = "240 244 244 17 240 17",
     .shown = {std::string(NO_DATA_STOP) + " -> no", std::string(NO_DATA_STOP) + " -> yes",
               EXIT_ANYWAY_YES, "exit: 0"}},
    {.name = "AcquisitionReplacesTheTraceEachCycle",
     .sim_args = {HELD, SIGNAL},
     .script = "idle 3;graph 0;set 9 1;menu 768;yes",
     .bytes = "240 244+ 240",
     .shown = {"graph: 0 plots=1", EXIT_ANYWAY_YES, "exit: 0"}},
    // Hold set on a running instrument keeps the traces; button 19 lets the
    // single shot go on the instrument, so releasing the switch sends nothing
    // and every new trace is added to the graph.
    {.name = "TracesAccumulateWhileHoldWasLastSetOnARunningInstrument",
     .sim_args = {status({8, 0x00, 143, 0x10, 6, 100, 0x80})},
     .script = "set 9 1;press 19;set 9 0;idle 2;graph 0;set 9 1;menu 768;yes",
     .bytes = "240 240 17 51 240 244 244 244 240",
     .shown = {"graph: 0 plots=3", EXIT_ANYWAY_YES, "exit: 0"}},

    // ---- Saving
    {.name = "SaveCancelledShowsNotSavedAndKeepsDataSaved",
     .sim_args = {RUNNING},
     .script = "menu 1;cancel;menu 768",
     .bytes = "240",
     .shown = {"file: Select the file name : -> cancel (0)", NOT_SAVED, "exit: 0"}},
    {.name = "SaveToNewFileShowsDeltaTAndWritesTheHeldRecord",
     .sim_args = {HELD, SIGNAL},
     .script = "idle 1;set 9 1;menu 1;file capture.sig;menu 768",
     .bytes = "240 244 240",
     .shown = {std::string(SELECT_FILE) + "{dir}/capture.sig (2)", "message: delta_t = 5.0e-005",
               "exit: 0"},
     .files = {{.name = "capture.sig",
                .kind = FileExpect::Kind::capture,
                .header = HEADER_TB8_V6}}},
    {.name = "SaveGivesANameTypedWithoutExtensionTheDataExtension",
     .sim_args = {HELD, SIGNAL},
     .script = "idle 1;set 9 1;menu 1;file capture;menu 768",
     .bytes = "240 244 240",
     .shown = {std::string(SELECT_FILE) + "{dir}/capture.sig (2)", "message: delta_t = 5.0e-005",
               "exit: 0"},
     .files = {{.name = "capture.sig",
                .kind = FileExpect::Kind::capture,
                .header = HEADER_TB8_V6}}},
    {.name = "ContractPanelSaveRefusesANameWithoutTheExtension",
     .sim_args = {HELD, SIGNAL},
     .script = "idle 1;set 9 1;menu 1;file capture;cancel;menu 768;yes",
     .bytes = "240 244 240",
     .shown = {"message: Selection limited to files with \".sig\" extension",
               "file: Select the file name : -> cancel (0)", NOT_SAVED, EXIT_ANYWAY_YES, "exit: 0"},
     .uir = Uir::contract},
    {.name = "SavingWhileAcquiringLeavesDataUnsavedAgain",
     .sim_args = {HELD, SIGNAL},
     .script = "idle 1;menu 1;file run.sig;menu 768;yes",
     .bytes = "240 244 244 244",
     .shown = {std::string(SELECT_FILE) + "{dir}/run.sig (2)", "message: delta_t = 5.0e-005",
               EXIT_ANYWAY_YES, "exit: 0"},
     .files = {{.name = "run.sig", .kind = FileExpect::Kind::capture, .header = HEADER_TB8_V6}}},
    // ---- Recording every waveform (a held instrument sends the same record each time)
    {.name = "RecordingWritesEveryAcquiredWaveformUntilPickedAgain",
     .sim_args = {HELD, SIGNAL},
     .script = "menu 5;file run.sig;idle 4;values;menu 5;menu 768;yes",
     .bytes = "240 244{7}",
     .shown = {RECORD_AS, "values: 26=\"REC 5\"", EXIT_ANYWAY_YES, "exit: 0"},
     .files = recorded(5)},
    {.name = "RecordingTakesABaseNameWithoutTheExtension",
     .sim_args = {HELD, SIGNAL},
     .script = "menu 5;file run;idle 2;menu 768",
     .bytes = "240 244{4}",
     .shown = {"file: Record waveforms as : -> {dir}/run.sig (2)", "exit: 0"},
     .files = recorded(4)},
    {.name = "QuittingWhileRecordingAsksNothing",
     .sim_args = {HELD, SIGNAL},
     .script = "menu 5;file run.sig;idle 2;menu 768",
     .bytes = "240 244{4}",
     .shown = {RECORD_AS, "exit: 0"},
     .files = recorded(4)},
    {.name = "FailedWriteStopsRecordingWithOneMessageAndKeepsEarlierFiles",
     .sim_args = {HELD, SIGNAL},
     .script = "menu 5;file run.sig;idle 4;values;menu 768;yes",
     .bytes = "240 244{6}",
     .shown = {RECORD_AS, "message: Recording stopped: run-00003.sig could not be written !",
               "values: 26=\"off\"", EXIT_ANYWAY_YES, "exit: 0"},
     .dirs_before = {"run-00003.sig"},
     .files = recorded(2)},
    {.name = "OverwriteRefusedLeavesTheFile",
     .sim_args = {RUNNING},
     .script = "menu 1;file old.sig;no;menu 768",
     .bytes = "240",
     .shown = {std::string(SELECT_FILE) + "{dir}/old.sig (1)",
               "confirm: Overwrite file >>{dir}/old.sig<< ? -> no", NOT_SAVED, "exit: 0"},
     .files_before = {{"old.sig", "old contents\r\n"}},
     .files = {{.name = "old.sig"}}},
    {.name = "OverwriteAcceptedReplacesALongerFile",
     .sim_args = {status({17, 0x00, 143, 0x10, 7, 100, 0x02}), SIGNAL},
     .script = "idle 1;set 9 1;menu 1;file old.sig;yes;menu 768",
     .bytes = "240 244 240",
     .shown = {std::string(SELECT_FILE) + "{dir}/old.sig (1)",
               "confirm: Overwrite file >>{dir}/old.sig<< ? -> yes", "message: delta_t = 0.05",
               "exit: 0"},
     .files_before = {{"old.sig", std::string(20000, 'x')}},
     .files = {{.name = "old.sig", .kind = FileExpect::Kind::capture, .header = HEADER_TB17_V7}}},
    {.name = "OverwriteQuestionWithLongPathKeepsTheFileNameAndItsEnd",
     .sim_args = {RUNNING},
     .script = "menu 1;file a_rather_long_waveform_file_name_xyz.sig;no;menu 768",
     .bytes = "240",
     .shown = {std::string(SELECT_FILE) + "{dir}/" + LONG_NAME + " (1)",
               "confirm: Overwrite file >>{dir}/" + LONG_NAME + "<< ?{middle} -> no", NOT_SAVED,
               "exit: 0"},
     .files_before = {{LONG_NAME, "kept\r\n"}},
     .files = {{.name = LONG_NAME}}},
    {.name = "PathInMissingDirectoryIsRefusedAndNothingIsWritten",
     .sim_args = {RUNNING},
     .script = "menu 1;file nodir/x.sig;cancel;menu 768",
     .bytes = "240",
     .shown = {"message: Directory does not exist !", "file: Select the file name : -> cancel (0)",
               NOT_SAVED, "exit: 0"}},
    {.name = "QuitWithUnsavedDataAnsweredNoKeepsRunning",
     .sim_args = {HELD},
     .script = "idle 1;menu 768;no;press 19;menu 768;yes",
     .bytes = "240 244 244 51 244 244",
     .shown = {"confirm: WARNING :  Data not saved !  Exit anyway ? -> no", EXIT_ANYWAY_YES,
               "exit: 0"}},

    // ---- Link failure
    {.name = "SilentInstrumentInHandlerEndsWithCommunicationProblem",
     .sim_args = {RUNNING, "--fault=silent-after=1"},
     .script = "set 17 0",
     .bytes = "240 240",
     .shown = {NO_ECHO_240, LINK_PROBLEM, "exit: 0"}},
    {.name = "SilentInstrumentWhileAcquiringEndsAfterHoldAttempt",
     .sim_args = {HELD, "--fault=silent-after=2"},
     .script = "idle 1;idle 1;no;yes;idle 1",
     .bytes = "240 244 244 17 240",
     .shown = {"message: Command 244: no Echo!", "message: WARNING: No Echo from Scope!",
               std::string(BAD_DATA) + " -> no", std::string(NO_DATA_STOP) + " -> yes",
               "message: Command 17: no Echo!", NO_ECHO_240, LINK_PROBLEM, "exit: 0"}},
};
#pragma GCC diagnostic pop

// ---- Checking

std::vector<std::string> items(const std::string& line) {
    std::vector<std::string> out;
    std::istringstream in(line);
    std::string w;
    while (in >> w) {
        out.push_back(w);
    }
    return out;
}

std::string expand(std::string line, const std::string& dir) {
    for (std::size_t at; (at = line.find("{dir}")) != std::string::npos;) {
        line.replace(at, 5, dir);
    }
    return line;
}

// A text marked "{middle}" that does not fit the message buffer matches the
// shown text made of its start, "..." and its end, within 71 bytes, where
// the end keeps everything from its last "/" on.
bool shortened_text_matches(const std::string& expected, const std::string& actual) {
    const auto mark = expected.find("{middle}");
    const auto text = expected.find(": ") + 2;
    const std::string whole = expected.substr(text, mark - text);
    const std::string after = expected.substr(mark + 8);
    if (actual.compare(0, text, expected, 0, text) != 0 || actual.size() < text + after.size() ||
        actual.compare(actual.size() - after.size(), after.size(), after) != 0) {
        return false;
    }
    const std::string shown = actual.substr(text, actual.size() - text - after.size());
    if (whole.size() <= 71) {
        return shown == whole;
    }
    const auto dots = shown.find("...");
    if (shown.size() > 71 || dots == std::string::npos) {
        return false;
    }
    const std::string head = shown.substr(0, dots);
    const std::string tail = shown.substr(dots + 3);
    return whole.compare(0, head.size(), head) == 0 && tail.size() <= whole.size() &&
           whole.compare(whole.size() - tail.size(), tail.size(), tail) == 0 &&
           whole.size() - tail.size() <= whole.find_last_of('/');
}

bool line_matches(const std::string& expected, const std::string& actual) {
    if (expected.find("{middle}") != std::string::npos) {
        return shortened_text_matches(expected, actual);
    }
    const bool observation = expected.rfind("values:", 0) == 0 || expected.rfind("graph:", 0) == 0;
    if (!observation) {
        return expected == actual;
    }
    if (actual.compare(0, expected.find(':'), expected, 0, expected.find(':')) != 0) {
        return false;
    }
    const auto have = items(actual);
    for (const std::string& want : items(expected)) {
        if (std::find(have.begin(), have.end(), want) == have.end()) {
            return false;
        }
    }
    return true;
}

std::string script_text(const char* script) {
    std::string s(script);
    for (char& c : s) {
        if (c == ';') {
            c = '\n';
        }
    }
    return s + "\n";
}

// What the simulator sends for the first waveform request of a held
// instrument started with these options, as the 500 sample lines of a file.
std::string held_record_lines(const std::vector<std::string>& sim_args) {
    sim::SimOptions o;
    std::string error;
    std::vector<std::string> args = sim_args;
    args.push_back("--pty");
    if (!sim::parse_options(args, o, error)) {
        ADD_FAILURE() << "simulator options: " << error;
        return {};
    }
    sim::Session session(o.status, o.signal, o.faults, o.seed);
    const sim::SessionStep step = session.on_byte(244, 0.0);
    EXPECT_EQ(step.reply.size(), 1u + 22u + 512u);
    std::string text;
    for (std::size_t i = 0; i < 500 && 23 + i < step.reply.size(); ++i) {
        text += std::to_string(step.reply[23 + i]) + "\r\n";
    }
    return text;
}

// A recording's log: the column names, then one line per data file in
// order, each with its UTC time, the seconds since the start (rising), the
// file's name and nine measurement fields.
void expect_log(const std::string& content, int lines, const std::string& name) {
    std::istringstream in(content);
    std::string line;
    ASSERT_TRUE(std::getline(in, line)) << name << " is empty";
    EXPECT_EQ(line, "time,seconds,file,frequency_hz,period_s,duty_cycle,vpp_v,vmax_v,vmin_v,"
                    "vmean_v,vrms_v,clipped");
    const std::regex row(
        R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z,([0-9.e-]+),([^,]+)(,[^,]*){8},[01])");
    double last_s = -1.0;
    int n = 0;
    while (std::getline(in, line)) {
        ++n;
        std::smatch m;
        ASSERT_TRUE(std::regex_match(line, m, row)) << name << " line " << n + 1 << ": " << line;
        const double s = std::stod(m[1].str());
        EXPECT_GE(s, last_s) << line;
        last_s = s;
        char file[32];
        std::snprintf(file, sizeof file, "run-%05d.sig", n);
        EXPECT_EQ(m[2].str(), file);
    }
    EXPECT_EQ(n, lines) << name;
    EXPECT_TRUE(content.empty() || content.back() == '\n') << name;
}

std::string built(const char* name) {
    return std::string(DRAVIK_BIN_DIR) + "/" + name;
}

// Prepares the run's directory and the program to run for the scenario's resource file.
void prepare(const Scenario& s, const std::string& dir, RunOptions& options) {
    for (const auto& name : s.dirs_before) {
        fs::create_directories(dir + "/" + name);
    }
    for (const auto& [name, content] : s.files_before) {
        write_file(dir + "/" + name, content);
    }
    std::string uir = read_file(built("dravik.UIR"));
    switch (s.uir) {
    case Uir::beside_program:
        break;
    case Uir::missing: {
        // The program looks beside itself too, so it runs from a copy.
        fs::create_directory(dir + "/program");
        fs::copy_file(built("dravik"), dir + "/program/dravik");
        options.program = dir + "/program/dravik";
        options.env.push_back("DRAVIK_FONT_DIR=" + built("fonts"));
        break;
    }
    case Uir::corrupted:
        ASSERT_GE(uir.size(), 30u);
        uir[2] = static_cast<char>(uir[2] ^ 0x5A); // the first magic word
        write_file(dir + "/dravik.UIR", uir);
        break;
    case Uir::newer:
        ASSERT_GE(uir.size(), 30u);
        uir[0] = 8;
        uir[1] = 0;
        write_file(dir + "/dravik.UIR", uir);
        break;
    case Uir::contract:
        fs::copy_file(DRAVIK_CONTRACT_UIR, dir + "/dravik.UIR");
        break;
    }
}

// Test names say enough; gtest would otherwise print the record's bytes.
void PrintTo(const Scenario& s, std::ostream* os) {
    *os << s.name;
}

class ProgramScenario : public ::testing::TestWithParam<Scenario> {};

TEST_P(ProgramScenario, Runs) {
    const Scenario& s = GetParam();
    const std::string dir = fs::canonical(make_temp_dir()).string();
    ASSERT_FALSE(dir.empty());
    RunOptions options;
    options.script = script_text(s.script);
    options.sim_args = s.sim_args;
    options.work_dir = dir;
    options.timeout_s = 30;
    prepare(s, dir, options);
    if (HasFatalFailure()) {
        return;
    }
    const ProgramRun run = run_program(options);
    const std::vector<int> bytes = received_bytes(run.sim_log);

    std::ostringstream context;
    context << "run directory " << dir << "\ntranscript:\n";
    for (const auto& line : run.transcript) {
        context << "  " << line << "\n";
    }
    context << "bytes: " << bytes_text(bytes) << "\n";
    SCOPED_TRACE(context.str());

    ASSERT_FALSE(run.timed_out);
    EXPECT_EQ(run.exit_status, s.exit_status);

    std::vector<std::string> shown;
    for (const auto& line : run.transcript) {
        if (line.rfind("action: ", 0) != 0) {
            shown.push_back(line);
        }
    }
    EXPECT_EQ(shown.size(), s.shown.size());
    for (std::size_t i = 0; i < std::min(shown.size(), s.shown.size()); ++i) {
        const std::string want = expand(s.shown[i], dir);
        EXPECT_TRUE(line_matches(want, shown[i]))
            << "line " << i << ": expected\n  " << want << "\nshown\n  " << shown[i];
    }

    std::string error;
    EXPECT_TRUE(match_bytes(s.bytes, bytes, &error))
        << "bytes do not match '" << s.bytes << "' " << error;

    if (s.pause.after >= 0) {
        const auto log = received_log(run.sim_log);
        std::size_t i = 0;
        while (i < log.size() && log[i].byte != s.pause.after) {
            ++i;
        }
        ASSERT_LT(i + 1, log.size()) << "no byte after " << s.pause.after;
        EXPECT_GE(log[i + 1].ms - log[i].ms, s.pause.min_ms);
    }

    for (const FileExpect& f : s.files) {
        const std::string path = dir + "/" + f.name;
        const std::string content = read_file(path);
        if (f.kind == FileExpect::Kind::log) {
            expect_log(content, f.lines, f.name);
        } else if (f.kind == FileExpect::Kind::unchanged) {
            for (const auto& [name, before] : s.files_before) {
                if (name == f.name) {
                    EXPECT_EQ(content, before) << f.name;
                }
            }
        } else {
            const std::string want = f.header + held_record_lines(s.sim_args);
            const auto diff =
                std::mismatch(want.begin(), want.end(), content.begin(), content.end());
            EXPECT_EQ(content.size(), want.size()) << f.name;
            EXPECT_TRUE(diff.first == want.end() && diff.second == content.end())
                << f.name << " differs at byte " << (diff.first - want.begin()) << ": expected '"
                << want.substr(static_cast<std::size_t>(diff.first - want.begin()), 20)
                << "', found '"
                << content.substr(static_cast<std::size_t>(diff.second - content.begin()), 20)
                << "'";
        }
    }
    // Nothing else appears in the run's directory: no stray or temporary files.
    std::size_t entries = 0;
    for (const auto& e : fs::directory_iterator(dir)) {
        const std::string name = e.path().filename().string();
        if (name == "script.txt" || name == "transcript.txt" || name == "sim.log" ||
            name == "program" || name == "dravik.UIR") {
            continue;
        }
        ++entries;
        bool expected = false;
        for (const FileExpect& f : s.files) {
            expected = expected || f.name == name;
        }
        for (const auto& before : s.files_before) {
            expected = expected || before.first == name;
        }
        for (const auto& before : s.dirs_before) {
            expected = expected || before == name;
        }
        EXPECT_TRUE(expected) << "unexpected file " << name;
    }
    if (!HasFailure()) {
        fs::remove_all(dir);
    }
}

INSTANTIATE_TEST_SUITE_P(Scenarios, ProgramScenario, ::testing::ValuesIn(SCENARIOS),
                         [](const ::testing::TestParamInfo<Scenario>& info) {
                             return std::string(info.param.name);
                         });

// A recording's folder goes away while the program records into it (moved
// aside, as a removed or unmounted folder would be): the recording stops
// with one message, and every data file and log line written before is
// complete in the moved folder.
TEST(Recording, FolderThatGoesAwayStopsRecordingWithOneMessageAndLosesNothing) {
    const std::string dir = fs::canonical(make_temp_dir()).string();
    ASSERT_FALSE(dir.empty());
    fs::create_directories(dir + "/rec");
    RunOptions options;
    options.script = script_text("menu 5;file rec/run.sig;sleep 3;menu 768;yes");
    options.sim_args = {HELD, SIGNAL};
    options.work_dir = dir;
    options.timeout_s = 30;

    // Moves the folder once the second waveform's file is complete (bounded wait).
    const std::string record = std::string(HEADER_TB8_V6) + held_record_lines(options.sim_args);
    std::atomic<bool> moved{false};
    std::thread mover([&] {
        const std::string second = dir + "/rec/run-00002.sig";
        std::error_code ec;
        for (int i = 0; i < 3000 && fs::file_size(second, ec) != record.size(); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        fs::rename(dir + "/rec", dir + "/gone", ec);
        moved = !ec;
    });
    const ProgramRun run = run_program(options);
    mover.join();
    ASSERT_TRUE(moved.load());
    ASSERT_FALSE(run.timed_out);
    EXPECT_EQ(run.exit_status, 0);

    std::vector<std::string> shown;
    for (const auto& line : run.transcript) {
        if (line.rfind("action: ", 0) != 0) {
            shown.push_back(line);
        }
    }
    ASSERT_EQ(shown.size(), 4U) << ::testing::PrintToString(shown);
    EXPECT_EQ(shown[0], expand("file: Record waveforms as : -> {dir}/rec/run.sig (2)", dir));
    EXPECT_TRUE(std::regex_match(
        shown[1], std::regex("message: Recording stopped: run-(\\d{5}\\.sig|measurements\\.csv) "
                             "could not be written !")))
        << shown[1];
    EXPECT_EQ(shown[2], EXIT_ANYWAY_YES);
    EXPECT_EQ(shown[3], "exit: 0");

    // Data files 1 to N are the held record; the failed write may have left
    // an empty N + 1 (the check that the target takes writing creates it)
    // and its partial file. The log names the files that are there.
    int files = 0;
    char name[32];
    for (;; ++files) {
        std::snprintf(name, sizeof name, "/gone/run-%05d.sig", files + 1);
        if (!fs::exists(dir + name) || read_file(dir + name).empty()) {
            break;
        }
        EXPECT_EQ(read_file(dir + name), record) << name;
    }
    EXPECT_GE(files, 2);
    std::snprintf(name, sizeof name, "/gone/run-%05d.sig", files + 2);
    EXPECT_FALSE(fs::exists(dir + name)) << "written after the folder went: " << name;
    std::istringstream log(read_file(dir + "/gone/run-measurements.csv"));
    std::string line;
    int lines = -1; // the column names
    while (std::getline(log, line)) {
        if (++lines > 0) {
            char file[32];
            std::snprintf(file, sizeof file, ",run-%05d.sig,", lines);
            EXPECT_NE(line.find(file), std::string::npos) << line;
        }
    }
    EXPECT_GE(lines, files - 1); // the folder may go between a file and its line
    EXPECT_LE(lines, files);
    if (!::testing::Test::HasFailure()) {
        fs::remove_all(dir);
    }
}

// The pattern language itself: a matcher that accepted too much would let
// every scenario above pass.
struct PatternCase {
    const char* pattern;
    std::vector<int> bytes;
    bool matches;
};

TEST(BytePattern, MatchesWholeStreamsOnly) {
    const PatternCase cases[] = {
        {"", {}, true},
        {"", {240}, false},
        {"240 99", {240, 99}, true},
        {"240 99", {240, 99, 113}, false},
        {"240 99", {240}, false},
        {"240 244* 17", {240, 17}, true},
        {"240 244* 17", {240, 244, 244, 17}, true},
        {"240 244+ 17", {240, 17}, false},
        {"240 244+ 17", {240, 244, 17}, true},
        {"97{3}", {97, 97, 97}, true},
        {"97{3}", {97, 97}, false},
        {"97{3}", {97, 97, 97, 97}, false},
        {"... 103 240 ...", {244, 244, 103, 240, 81, 240}, true},
        {"... 103 240 ...", {244, 103, 244, 240}, false},
        {"244* 244", {244}, true},
        {"24O", {240}, false},
        {"97{x}", {97}, false},
    };
    for (const PatternCase& c : cases) {
        EXPECT_EQ(match_bytes(c.pattern, c.bytes, nullptr), c.matches)
            << "'" << c.pattern << "' against " << bytes_text(c.bytes);
    }
}

TEST(ReceivedBytes, TakesOnlyReceivedLinesInOrder) {
    const std::string log = "3 rx 240\n3 tx echo 240\n15 tx status 22\n70 rx 99\n"
                            "71 fault wrong-echo\n71 tx echo 100\n72 rx 113\nline closed\n";
    EXPECT_EQ(received_bytes(log), (std::vector<int>{240, 99, 113}));
    const auto timed = received_log(log);
    ASSERT_EQ(timed.size(), 3u);
    EXPECT_EQ(timed[1].ms, 70);
}

} // namespace
