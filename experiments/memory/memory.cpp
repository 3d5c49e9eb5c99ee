#include "experiments/memory/memory.h"

#include "experiments/memory/memory_logic.h"
#include "experiments/memory/memory_screens.h"
#include "experiments/shared/subject_loop.h"
#include "platform/devices.h"
#include "platform/graphics.h"
#include "platform/random.h"
#include "ui/book.h"
#include "ui/dialogs.h"
#include "ui/feedback.h"
#include "ui/input.h"
#include "ui/timing.h"
#include "ui/waits.h"

namespace memory {

namespace {

void triplex() {
    settextstyle(TRIPLEX_FONT, HORIZ_DIR, 2);
}
void small_text() {
    settextstyle(DEFAULT_FONT, HORIZ_DIR, 1);
}

void draw_answer(const TypedAnswer& answer) {
    triplex();
    setcolor(BLACK);
    text_on_right_page(250, answer.answer_buffer);
}

// One subject from the instructions to the last recall; escape_action tells whether the escape
// dialog ended it early.
void run_subject(int16_t& repeat_count, int16_t& image_count, std::vector<PairRecall>& recalls) {
    int method_coin = random_mod(2);
    repeat_count = 0;
    image_count = 0;
    recalls.clear();
    bool shown[MEMORY_PAIR_COUNT + 1] = {};
    int shown_position[MEMORY_PAIR_COUNT + 1] = {};

    clear_pages();
    show_memory_instructions();
    triplex();

    for (int i = 0; i < MEMORY_PAIR_COUNT && escape_action == EscapeAction::Continue; ++i) {
        int k = pick_pair(shown, false);
        shown[k] = true;
        shown_position[k] = i + 1;
        const WordPair& pair = memory_word_pairs[k - 1];
        present_pair(pair.first, pair.second, method_of_pair(k, method_coin));
    }
    if (escape_action != EscapeAction::Continue) return;

    count_down_distraction();
    if (escape_action != EscapeAction::Continue) return;

    for (int i = 0; i < MEMORY_PAIR_COUNT && escape_action == EscapeAction::Continue; ++i) {
        int k = pick_pair(shown, true);
        shown[k] = false;
        const WordPair& pair = memory_word_pairs[k - 1];
        PairRecall recall;
        recall.pair_number = k;
        recall.method = method_of_pair(k, method_coin);
        recall.shown_position = shown_position[k];
        recall.recall_position = i + 1;
        recall.right = recall_pair(pair.first, pair.second, recall.answer) == 1;
        recalls.push_back(recall);
        if (recall.right) {
            if (method_of_pair(k, method_coin) == Method::Repeat) {
                repeat_count++;
            } else {
                image_count++;
            }
        }
    }
}

}  // namespace

void show_memory_instructions() {
    mouse_hide();
    setcolor(BLACK);
    triplex();
    text_on_left_page(52, "MEMORY");
    text_on_left_page(72, "INSTRUCTIONS");
    small_text();
    draw_wrapped(45, 110,
                 "This is an experiment to assess the effectiveness of two different methods of "
                 "memorising word pairs. One method uses REPETITION, the other IMAGING. You will "
                 "be presented with twenty pairs of words in random order and asked to attempt to "
                 "remember them. Above the words, in red, will be either the instruction REPEAT, "
                 "or IMAGE.");
    draw_wrapped(45, 266,
                 "If the instruction is REPEAT you should repeatedly say the words in a low voice, "
                 "until a new word pair is presented.");
    draw_wrapped(45, 334,
                 "If the instuction is IMAGE you should form a mental image of the two words "
                 "together. For example, if the words were FROG and BAT, you might imagine a FROG "
                 "playing cricket with a cricket BAT.");
    draw_wrapped(373, 110,
                 "Each word pair will be shown for ten seconds. There will be a beep when a new "
                 "pair appears.");
    draw_wrapped(373, 170,
                 "After you have been shown all twenty word pairs you will be asked to count "
                 "backwards from 99 until told to stop.");
    draw_wrapped(373, 240,
                 "You will then be shown twenty words, again in random order. You should type in "
                 "their pairs, if you can remember them.");
    draw_wrapped(373, 310, "You will then be shown your results.");
    draw_wrapped(373, 344, "Press any key or click mouse when ready to start the experiment.");
    mouse_show();
    wait_key_or_click();
    clear_pages();
}

void present_pair(const char* first, const char* second, Method method) {
    mouse_hide();
    triplex();
    setcolor(RED);
    text_on_right_page(95, method_word(method));
    setcolor(BLACK);
    text_on_right_page(170, first);
    text_on_right_page(220, second);
    mouse_show();
    beep_click();
    if (!timed_steps_watching_esc(100)) return;
    mouse_hide();
    clear_right_page();
    mouse_show();
}

void count_down_distraction() {
    mouse_hide();
    clear_pages();
    mouse_show();
    beep_click();
    mouse_hide();
    triplex();
    setcolor(BLACK);
    text_on_right_page(150, "GOOD!");
    text_on_right_page(190, "Now count down from");
    text_on_right_page(220, "99 until told to stop.");
    mouse_show();
    if (!timed_steps_watching_esc(300)) return;

    mouse_hide();
    clear_right_page();
    triplex();
    setcolor(RED);
    text_on_right_page(190, "STOP COUNTING");
    mouse_show();
    beep_click();
    if (!timed_steps_watching_esc(15)) return;

    mouse_hide();
    clear_right_page();
    triplex();
    setcolor(BLACK);
    text_on_left_page(100, "Enter the word that");
    text_on_left_page(130, "goes with the one on");
    text_on_left_page(160, "the right.");
    text_on_left_page(210, "Use Backspace to edit.");
    text_on_left_page(240, "Press Enter when done");
    text_on_left_page(270, "or if you can't");
    text_on_left_page(300, "remember the word.");
    mouse_show();
}

int recall_pair(const char* cue, const char* answer_word, std::string& typed) {
    TypedAnswer answer;
    start_answer(answer);
    typed.clear();

    mouse_hide();
    clear_right_page();
    triplex();
    setcolor(BLACK);
    rectangle(392, 245, 579, 280);
    text_on_right_page(170, cue);
    text_on_right_page(250, answer.answer_buffer);
    mouse_show();

    empty_keyboard_buffer();
    for (;;) {
        AnswerKey outcome = edit_answer(answer, read_key());
        if (outcome == AnswerKey::Enter) break;
        switch (outcome) {
            case AnswerKey::Escape:
                if (escape_dialog() != EscapeAction::Continue) return 0;
                break;
            case AnswerKey::Beep:
                beep_click();
                break;
            case AnswerKey::Changed:
                mouse_hide();
                setfillstyle(WHITE);
                bar(393, 250, 578, 279);
                draw_answer(answer);
                mouse_show();
                break;
            default:
                break;
        }
    }

    setcolor(BLACK);
    if (answer.length > 0) typed = answer.answer_buffer;
    if (answer_is_correct(answer.answer_buffer, answer_word)) {
        show_tick();
        return 1;
    }
    show_cross();
    return 0;
}

void run_memory_experiment() {
    int16_t repeat_scores[MEMORY_CLASS_SIZE];
    int16_t image_scores[MEMORY_CLASS_SIZE];
    for (int i = 0; i < MEMORY_CLASS_SIZE; ++i) {
        repeat_scores[i] = no_subject_marker;
        image_scores[i] = no_subject_marker;
    }
    int16_t repeat_count = 0;
    int16_t image_count = 0;

    SubjectLoop loop;
    loop.class_size = MEMORY_CLASS_SIZE;
    std::vector<PairRecall> recalls;
    SavedRun saved = start_saved_run("memory", SAVED_HEADER);
    loop.run_subject = [&](int) { run_subject(repeat_count, image_count, recalls); };
    loop.finish_subject = [&](int subject_index) {
        repeat_scores[subject_index] = repeat_count;
        image_scores[subject_index] = image_count;
        mouse_hide();
        clear_pages();
        mouse_show();
        draw_memory_chart(repeat_count, image_count);
        return memory_subject_menu(repeat_count, image_count, repeat_scores, image_scores,
                                   static_cast<int16_t>(subject_index));
    };
    loop.saved_run = &saved;
    loop.saved_rows = [&](int subject_index, std::vector<ResultRow>& rows) {
        add_saved_rows(rows, subject_index + 1, recalls);
    };
    run_subject_loop(loop);
    end_saved_run(saved);
}

}  // namespace memory
