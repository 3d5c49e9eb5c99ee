// The Body Language screens on the headless backend inside the test: the term chooser by keys,
// buttons and held buttons, a pose with its chooser, the instructions, the pose order drawn from
// the generator, the subject's chart and the class table, each against what the rules draw.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "experiments/body_language/body_language.h"
#include "experiments/body_language/body_language_screens.h"
#include "platform/devices.h"
#include "platform/graphics.h"
#include "platform/random.h"
#include "platform/sim/sim.h"
#include "tests/support/poses.h"
#include "tests/support/processes.h"
#include "tests/support/screen.h"
#include "tests/support/sim_harness.h"
#include "ui/book.h"
#include "ui/dialogs.h"
#include "ui/input.h"

using namespace body_language;

namespace {

const std::string STAY = "wait 600000\n";
// The middles of the chooser's buttons.
const std::string UP = "575 245";
const std::string DOWN = "575 285";
const std::string OK = "575 335";

std::string repeated(int count, const std::string& script) {
    std::string all;
    for (int i = 0; i < count; ++i) all += script;
    return all;
}

// The shots of the latest run, read before anything else runs a sim of its own.
std::vector<Screen> shots_of(const std::vector<std::string>& names) {
    std::vector<Screen> shots;
    for (const std::string& name : names) shots.push_back(shot(name));
    return shots;
}

struct Chosen {
    int16_t term = -1;
    EscapeAction action = EscapeAction::Continue;
    int64_t returned_ms = -1;
    int clicks = -1;
    bool pointer_visible = true;
    Screen screen;  // when the chooser returned
};

// The term box and buttons on white as a subject's run draws them, then the chooser from start.
Chosen choose(const std::string& script, int16_t start, bool mouse = true) {
    Chosen chosen;
    // The script starts once the chooser waits for the subject.
    EXPECT_TRUE(run_in_sim(
        "idle\n" + script + STAY,
        [&] {
            escape_action = EscapeAction::Continue;
            mouse_init();
            setfillstyle(WHITE);
            bar(0, 0, SCREEN_WIDTH - 1, SCREEN_HEIGHT - 1);
            draw_term_buttons();
            draw_term_box();
            chosen.term = choose_pose_term(start);
            chosen.action = escape_action;
            chosen.returned_ms = sim_now_ms();
            std::string letters = tone_letters(sim_tones());
            chosen.clicks = static_cast<int>(std::count(letters.begin(), letters.end(), 'c'));
            chosen.pointer_visible = mouse_driver_pointer_visible();
            chosen.screen = screen_now();
        },
        mouse))
        << script;
    return chosen;
}

TEST(BodyLanguageChooser, KeysButtonsAndTheEndsOfTheList) {
    struct Case {
        const char* what;
        int16_t start;
        std::string script;
        int16_t term;
        int clicks;
    } cases[] = {
        {"Enter confirms the start term", 0, "key Enter\n", 0, 0},
        {"the start term need not be the first", 11, "key Enter\n", 11, 0},
        {"down, down, up", 5, "key Down\nidle\nkey Down\nidle\nkey Up\nidle\nkey Enter\n", 6, 0},
        {"up at Affected clicks and stays", 0, "key Up\nidle\nkey Up\nidle\nkey Enter\n", 0, 2},
        {"down at Welcoming clicks and stays", 17, "key Down\nidle\nkey Down\nidle\nkey Enter\n",
         18, 1},
        {"a burst of keys typed ahead is one step", 3, "key Down 8\nidle\nkey Enter\n", 4, 0},
        {"other keys are ignored", 7,
         "key Left\nkey Right\nkey F1\nkey F3\nkey a\nkey Space\nkey Backspace\nkey Tab\nidle\n"
         "key Enter\n",
         7, 0},
        {"one step a click on an arrow button", 2,
         "click " + DOWN + "\nidle\nclick " + DOWN + "\nidle\nclick " + UP + "\nidle\nclick " + OK +
             "\n",
         3, 0},
        {"the up button at Affected clicks", 1,
         "click " + UP + "\nidle\nclick " + UP + "\nidle\nclick " + OK + "\n", 0, 1},
        {"a press beside the buttons or on a rim does nothing", 9,
         "click 575 300\nidle\nclick 562 285\nidle\nclick 588 245\nidle\nclick 500 250\nidle\n"
         "key Enter\n",
         9, 0},
        // Steps at 0, 200, 400, 600 and 800 ms; the release comes before the sixth.
        {"a held down button steps five terms in 0.9 s", 0,
         "press " + DOWN + "\nwait 900\nrelease\nidle\nkey Enter\n", 5, 0},
        {"a held up button likewise", 18, "press " + UP + "\nwait 900\nrelease\nidle\nkey Enter\n",
         13, 0},
        {"held at Affected it clicks each 200 ms", 0,
         "press " + UP + "\nwait 500\nrelease\nidle\nkey Enter\n", 0, 3},
        // A key repeating every 40 ms for 2 s: each step empties the keyboard, and a key typed
        // in its 200-ms pause gives the next step after it: steps at 0, 200, .., 2000 ms.
        {"a key held down steps about five terms a second", 0,
         repeated(50, "key Down\nwait 40\n") + "idle\nkey Enter\n", 11, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Chosen chosen = choose(c.script, c.start);
        EXPECT_EQ(chosen.term, c.term);
        EXPECT_EQ(chosen.clicks, c.clicks);
        EXPECT_EQ(chosen.action, EscapeAction::Continue);
        EXPECT_FALSE(chosen.pointer_visible);
    }
}

TEST(BodyLanguageChooser, EnterAtOnceAndOkAfterItsRelease) {
    Chosen by_key = choose("wait 30\nkey Enter\n", 4);
    EXPECT_EQ(by_key.returned_ms, 30);
    Chosen by_button = choose("wait 30\npress " + OK + "\nwait 250\nshot held\nrelease\n", 4);
    EXPECT_EQ(by_button.term, 4);
    EXPECT_EQ(by_button.returned_ms, 280);
    EXPECT_TRUE(pressed_look_at(shot("held"), 560, 320));
    // The OK button is drawn released again, the arrows were never pressed.
    const Screen& after = by_button.screen;
    EXPECT_TRUE(raised_look_at(after, 560, 320));
    EXPECT_FALSE(pressed_look_at(after, 560, 320));
    EXPECT_TRUE(first_look_at(after, 560, 230));
    EXPECT_TRUE(first_look_at(after, 560, 270));
    // Without a mouse the keys alone choose.
    Chosen keys_only = choose("key Down\nidle\nkey Enter\n", 0, false);
    EXPECT_EQ(keys_only.term, 1);
}

TEST(BodyLanguageChooser, EscapeOpensTheDialogAndEachAnswerActs) {
    struct Case {
        const char* what;
        std::string script;
        int16_t term;
        EscapeAction action;
    } cases[] = {
        {"Continue: the chooser goes on",
         "key Down\nidle\nkey Esc\nidle\nkey F1\nwait 50\nidle\nkey Down\nidle\nkey Enter\n", 4,
         EscapeAction::Continue},
        {"Restart Subject returns the term at once", "key Down\nidle\nkey Esc\nidle\nkey F2\n", 3,
         EscapeAction::RestartSubject},
        {"End Experiment by its button", "key Esc\nidle\nclick 242 340\n", 2,
         EscapeAction::EndExperiment},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Chosen chosen = choose(c.script, 2);
        EXPECT_EQ(chosen.term, c.term);
        EXPECT_EQ(chosen.action, c.action);
        EXPECT_EQ(chosen.clicks, 1) << "the dialog's click";
    }
}

// The term box with a term in it, as the rules draw it, on a white screen.
Screen term_box_with(int16_t term) {
    return drawn_on_white([&] {
        rectangle(412, 245, 554, 280);
        settextstyle(TRIPLEX_FONT, HORIZ_DIR, 2);
        text_on_right_page(250, POSE_RECTANGLES[term].term);
    });
}

TEST(BodyLanguageChooser, EveryTermRedrawnAloneInTheBox) {
    // Through the whole list and back: each term replaces the one before without a trace.
    std::string script = "shot t0\n";
    for (int t = 1; t <= 18; ++t) script += "key Down\nidle\nshot t" + std::to_string(t) + "\n";
    script += "key Up 1\nidle\nshot back17\nkey Enter\n";
    choose(script, 0);
    std::vector<std::string> names;
    for (int t = 0; t <= 18; ++t) names.push_back("t" + std::to_string(t));
    names.push_back("back17");
    std::vector<Screen> shots = shots_of(names);
    for (int t = 0; t <= 18; ++t) {
        EXPECT_TRUE(same_region(shots[static_cast<size_t>(t)],
                                term_box_with(static_cast<int16_t>(t)), 358, 230, 555, 299))
            << t;
    }
    EXPECT_TRUE(same_region(shots.back(), term_box_with(17), 358, 230, 555, 299));
}

TEST(BodyLanguagePresentation, ThePoseAboveTheTermBoxAndTheChooser) {
    Picture picture;
    int16_t term = -1;
    ASSERT_TRUE(run_ui("idle\nshot pose\nkey Up\nidle\nkey Enter\n" + STAY, [&] {
        ASSERT_TRUE(load_picture("lang_sm.bmp", PictureUse::PoseSheet, picture));
        draw_book();
        clear_pages();
        draw_term_buttons();
        draw_term_box();
        // Something left over from the pose before is cleared away.
        setfillstyle(RED);
        bar(400, 100, 500, 150);
        term = present_pose(picture, 8, 3);
    }));
    EXPECT_EQ(term, 2);
    Screen pose = shot("pose");
    EXPECT_EQ(pose_shown(pose), 8);
    EXPECT_TRUE(same_region(pose, term_box_with(3), 358, 230, 555, 299));
    EXPECT_TRUE(first_look_at(pose, 560, 230));
    EXPECT_TRUE(first_look_at(pose, 560, 270));
    EXPECT_TRUE(first_look_at(pose, 560, 320));
    EXPECT_GT(count_colour(pose, 561, 231, 589, 259, BLACK), 50) << "the up arrow";
    EXPECT_TRUE(text_at(pose, 568, 332, "OK"));
    // The rest of the right page under the pose is untouched white.
    EXPECT_TRUE(all_colour(pose, 358, 210, 409, 449, WHITE));
    EXPECT_TRUE(all_colour(pose, 358, 300, 559, 449, WHITE));
}

TEST(BodyLanguagePresentation, EveryPoseDrawsDifferentlyInsideTheUpperRightPage) {
    for (int pose = 0; pose < POSE_RECTANGLE_COUNT; ++pose) {
        SCOPED_TRACE(POSE_RECTANGLES[pose].term);
        const Screen& drawn = pose_drawn(pose);
        EXPECT_GT(count_colour(drawn, 358, 29, 609, 209, BLACK), 0);
        EXPECT_EQ(count_colour(drawn, 0, 0, 639, 479, BLACK),
                  count_colour(drawn, 358, 29, 609, 199, BLACK))
            << "only above row 200 of the right page";
        EXPECT_EQ(pose_shown(drawn), pose);
    }
}

TEST(BodyLanguageInstructions, TheLeftPage) {
    ASSERT_TRUE(run_ui("", [] {
        draw_book();
        clear_pages();
        show_body_language_instructions();
    }));
    Screen page = screen_now();
    Screen triplex = left_page_lines({{52, "BODY LANGUAGE"},
                                      {72, "INSTRUCTIONS"},
                                      {122, "Use arrow keys or"},
                                      {142, "buttons to indicate"},
                                      {162, "which of the terms"},
                                      {182, "below best describes"},
                                      {202, "the pose of the figure"},
                                      {222, "on the right page."}});
    EXPECT_TRUE(same_ink(page, triplex, 30, 29, 281, 280));
    const char* const terms[] = {
        "Affected. Attentive.",   "Curious. Determined.",       "Excited. Indifferent.",
        "Puzzled. Rejecting.",    "Searching. Self-satisfied.", "Shy. Sneaking. Stealthy.",
        "Stretching. Surprised.", "Thinking. Violent Anger.",   "Watching. Welcoming."};
    for (int i = 0; i < 9; ++i) {
        int width = 8 * static_cast<int>(std::string(terms[i]).size());
        EXPECT_TRUE(text_at(page, 38 + (248 - width) / 2, 290 + 15 * i, terms[i])) << terms[i];
    }
    EXPECT_EQ(count_colour(page, 30, 420, 281, 449, BLACK), 0);
}

std::vector<int> poses_of(const std::vector<Screen>& shots) {
    std::vector<int> poses;
    for (const Screen& s : shots) poses.push_back(pose_shown(s));
    return poses;
}

TEST(BodyLanguageOrder, EachPoseIsOneDrawOfTheGeneratorAndARestartDrawsAnew) {
    // Three poses, Restart Subject at the third, then the restarted subject's first pose.
    std::string script = "idle\nshot a1\nkey Enter\nidle\nshot a2\nkey Enter\nidle\nshot a3\n";
    script += "key Esc\nidle\nkey F2\nwait 50\nidle\nshot b1\n";
    for (int i = 2; i <= 19; ++i) script += "key Enter\nidle\nshot b" + std::to_string(i) + "\n";
    script += "key Enter\nidle\nkey F1\nidle\nkey F4\nidle\nkey F1\n";
    for (uint32_t seed : {3u, 4242u, 65535u}) {
        SCOPED_TRACE(seed);
        ASSERT_TRUE(run_ui(script + STAY, [&] {
            random_seed(seed);
            draw_book();
            run_body_language();
        }));
        std::vector<std::string> names;
        for (int i = 1; i <= 19; ++i) names.push_back("b" + std::to_string(i));
        std::vector<Screen> first_shots = shots_of({"a1", "a2", "a3"});
        std::vector<Screen> again_shots = shots_of(names);
        std::vector<int> first = poses_of(first_shots);
        std::vector<int> again = poses_of(again_shots);

        random_seed(seed);
        std::vector<int> draws;
        for (int i = 0; i < 4; ++i) draws.push_back(random_mod(19));
        // The first pose of a subject is the draw itself; three poses took three draws.
        EXPECT_EQ(first[0], draws[0]);
        EXPECT_EQ(again[0], draws[3]);
        EXPECT_EQ(std::set<int>(first.begin(), first.end()).size(), 3u);
        std::set<int> all(again.begin(), again.end());
        EXPECT_EQ(all.size(), 19u);
        EXPECT_EQ(all.count(-1), 0u);
    }
    random_seed(1);
}

}  // namespace
