/*
 * Reads the text of a score into a Score, line by line, and throws ScoreError at the first
 * mistake, so a caller gets a complete score or none. Each line is cut into tokens and its first
 * word picks the method that handles it. Those methods add to one shared score and check what can
 * be known at that point: samples must come before patterns, and a row belongs to the latest
 * pattern. Finish then makes the checks that need the whole text, using the line numbers noted
 * along the way.
 */
#include "score_parser.h"

#include <charconv>
#include <map>
#include <optional>
#include <utility>

#include "notes.h"

namespace velquor::modmaker {
namespace {

// `text` leaves out the quotation marks, so `quoted` is what tells a sample's name from a bare
// word: ParseSample demands the mark on the name and refuses it on a setting.
struct Token {
  std::string text;
  bool quoted = false;
};

// Which sample shapes a setting belongs to, so a setting that would be silently ignored is
// reported instead.
enum class Applies { kAll, kTone, kPulse, kDrum };

// ParseSample refuses a key that is not listed here, so a new setting needs an entry as well as
// the code that reads it. `std::less<>` lets a string_view be looked up without building a string.
const std::map<std::string, Applies, std::less<>> kSampleSettings = {
    {"shape", Applies::kAll},  {"length", Applies::kAll},      {"loop", Applies::kAll},
    {"volume", Applies::kAll}, {"finetune", Applies::kAll},    {"level", Applies::kAll},
    {"cycle", Applies::kTone}, {"chord", Applies::kTone},      {"detune", Applies::kTone},
    {"duty", Applies::kPulse}, {"sweep", Applies::kPulse},     {"pitch", Applies::kDrum},
    {"drop", Applies::kDrum},  {"tone", Applies::kDrum},       {"tonedecay", Applies::kDrum},
    {"noise", Applies::kDrum}, {"noisedecay", Applies::kDrum}, {"bright", Applies::kDrum},
    {"seed", Applies::kDrum},
};

const std::map<std::string, Shape, std::less<>> kShapes = {
    {"pulse", Shape::kPulse}, {"saw", Shape::kSaw},   {"triangle", Shape::kTriangle},
    {"sine", Shape::kSine},   {"drum", Shape::kDrum},
};

// The longest sample a slot's 16-bit word count can describe.
constexpr int kMaxSampleLength = 65535 * 2;

// Good for one Parse call, which moves the score out. It holds a view of the text and a reference
// to the file name, so both must outlive it.
class Parser {
 public:
  Parser(std::string_view text, const std::string& file_name)
      : text_(text), file_name_(file_name) {}

  Score Parse() {
    size_t start = 0;
    // With `<=`, an empty text still counts as one line, and a text ending in a newline gets a
    // last empty line. Neither does harm, as an empty line has no tokens.
    while (start <= text_.size()) {
      size_t end = text_.find('\n', start);
      if (end == std::string_view::npos) end = text_.size();
      ++line_;
      ParseLine(text_.substr(start, end - start));
      start = end + 1;
    }
    Finish();
    return std::move(score_);
  }

 private:
  // Being `[[noreturn]]`, a failed check ends the parse, so the code after it can use the checked
  // value without an else branch.
  [[noreturn]] void Fail(const std::string& message) const { FailAt(line_, message); }
  [[noreturn]] void FailAt(int line, const std::string& message) const {
    throw ScoreError(file_name_, line, message);
  }

  // A '#' that begins a word starts a comment; inside a word it is a sharp, as in `C#2`.
  static std::string_view WithoutComment(std::string_view line) {
    // Inside quotation marks a '#' is an ordinary character, so a sample's name may contain one.
    bool quoted = false;
    for (size_t i = 0; i < line.size(); ++i) {
      if (line[i] == '"') quoted = !quoted;
      const bool word_starts = i == 0 || line[i - 1] == ' ' || line[i - 1] == '\t';
      if (line[i] == '#' && !quoted && word_starts) return line.substr(0, i);
    }
    return line;
  }

  std::vector<Token> Tokenise(std::string_view line) const {
    std::vector<Token> tokens;
    line = WithoutComment(line);
    size_t i = 0;
    while (i < line.size()) {
      const char c = line[i];
      // A '|' separates like a space, so rows can be drawn with columns. Dropping '\r' lets text
      // with Windows line endings parse the same.
      if (c == ' ' || c == '\t' || c == '\r' || c == '|') {
        ++i;
      } else if (c == '"') {
        const size_t close = line.find('"', i + 1);
        if (close == std::string_view::npos) Fail("a quoted name is not closed");
        tokens.push_back({std::string(line.substr(i + 1, close - i - 1)), true});
        i = close + 1;
      } else {
        size_t end = i;
        while (end < line.size() && line[end] != ' ' && line[end] != '\t' && line[end] != '\r' &&
               line[end] != '|') {
          ++end;
        }
        tokens.push_back({std::string(line.substr(i, end - i)), false});
        i = end;
      }
    }
    return tokens;
  }

  void ParseLine(std::string_view line) {
    const std::vector<Token> tokens = Tokenise(line);
    if (tokens.empty()) return;
    const std::string& word = tokens[0].text;
    if (word == "title") {
      // The title gets the raw line, because tokens would lose the spacing and any '|' within it.
      ParseTitle(line);
    } else if (word == "sample") {
      ParseSample(tokens);
    } else if (word == "order") {
      ParseOrder(tokens);
    } else if (word == "pattern") {
      ParsePattern(tokens);
    } else if (!word.empty() && IsDigits(word)) {
      ParseRow(tokens);
    } else {
      Fail("unknown line starting with '" + word +
           "' (expected title, sample, order, pattern or a row)");
    }
  }

  static bool IsDigits(std::string_view text) {
    for (char c : text) {
      if (c < '0' || c > '9') return false;
    }
    return true;
  }

  // Bytes above 126, such as those of UTF-8 letters, fail whether `char` is signed or not: signed
  // they are negative, so below 32.
  static bool IsPrintable(std::string_view text) {
    for (char c : text) {
      if (c < 32 || c > 126) return false;
    }
    return true;
  }

  // The whole text must be a number within `low` .. `high`, both included. With base 16, `1F`
  // gives 31, but `0x1F` is refused because reading stops at the 'x'. A value too large for an int
  // also counts as not a number.
  int Number(std::string_view text, int base, int low, int high, const std::string& what) const {
    int value = 0;
    const char* first = text.data();
    const char* last = text.data() + text.size();
    // from_chars accepts a minus sign but not a plus, so the plus of a setting like finetune=+3 is
    // stepped over.
    if (!text.empty() && text[0] == '+') ++first;
    const auto [end, error] = std::from_chars(first, last, value, base);
    if (text.empty() || error != std::errc() || end != last) {
      Fail(what + " '" + std::string(text) + "' is not a number");
    }
    if (value < low || value > high) {
      Fail(what + " " + std::string(text) + " is out of range " + std::to_string(low) + " .. " +
           std::to_string(high));
    }
    return value;
  }

  // Gives at least one value, or fails. `0,4,7` gives three; in `0,,7` the middle piece is empty,
  // and Number refuses it.
  std::vector<int> NumberList(std::string_view text, int low, int high,
                              const std::string& what) const {
    std::vector<int> values;
    size_t start = 0;
    while (true) {
      const size_t comma = text.find(',', start);
      const size_t end = comma == std::string_view::npos ? text.size() : comma;
      values.push_back(Number(text.substr(start, end - start), 10, low, high, what));
      if (comma == std::string_view::npos) break;
      start = comma + 1;
    }
    return values;
  }

  void ParseTitle(std::string_view line) {
    if (seen_title_) Fail("the title is given twice");
    seen_title_ = true;
    line = WithoutComment(line);
    // The first token was `title`, so the word is in the line and the search succeeds. `title  My
    // tune  # draft` leaves `My tune` once the spaces at both ends are gone.
    line.remove_prefix(line.find("title") + 5);
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
    while (!line.empty() && (line.back() == ' ' || line.back() == '\t' || line.back() == '\r')) {
      line.remove_suffix(1);
    }
    // PutText would silently cut a longer title, so it is reported here.
    if (line.size() > kTitleLength) {
      Fail("the title has " + std::to_string(line.size()) + " characters; a module holds " +
           std::to_string(kTitleLength));
    }
    if (!IsPrintable(line)) Fail("the title may hold only printable ASCII characters");
    score_.title = std::string(line);
  }

  void ParseSample(const std::vector<Token>& tokens) {
    // With all samples known before the first pattern, ParseCell can check each sample number as
    // soon as it reads it.
    if (!score_.patterns.empty()) Fail("samples are defined before the first pattern");
    if (tokens.size() < 3 || !tokens[2].quoted) {
      Fail("expected: sample <number> \"<name>\" shape=... length=... [settings]");
    }
    SampleRecipe sample;
    sample.line = line_;
    // Hexadecimal, as in the pattern cells: `10` is slot 16 and `1F` is slot 31.
    sample.number = Number(tokens[1].text, 16, 1, kSampleSlots, "sample number");
    for (const SampleRecipe& other : score_.samples) {
      if (other.number == sample.number) {
        Fail("sample " + tokens[1].text + " is already defined on line " +
             std::to_string(other.line));
      }
    }
    sample.name = tokens[2].text;
    if (sample.name.size() > kSampleNameLength) {
      Fail("the sample name has " + std::to_string(sample.name.size()) +
           " characters; a module holds " + std::to_string(kSampleNameLength));
    }
    if (!IsPrintable(sample.name)) Fail("the sample name may hold only printable ASCII");

    // The settings are gathered first and applied afterwards, because which of them are allowed
    // depends on the shape, and that may stand anywhere among them.
    std::map<std::string, std::string, std::less<>> settings;
    for (size_t i = 3; i < tokens.size(); ++i) {
      const std::string& text = tokens[i].text;
      const size_t equals = text.find('=');
      // `equals == 0` is a setting without a key. An empty value passes here and is refused later,
      // by Number or by the shape lookup.
      if (tokens[i].quoted || equals == std::string::npos || equals == 0) {
        Fail("expected a setting written as key=value, found '" + text + "'");
      }
      std::string key = text.substr(0, equals);
      if (!kSampleSettings.contains(key)) Fail("unknown sample setting '" + key + "'");
      if (settings.contains(key)) Fail("the setting '" + key + "' is given twice");
      settings.emplace(std::move(key), text.substr(equals + 1));
    }
    ApplySettings(settings, sample);
    score_.samples.push_back(std::move(sample));
  }

  // The shape is settled first, then each key is checked against it, then the values are read: the
  // common ones here, the rest in the tone or drum method. A setting that is left out keeps the
  // default from score.h.
  void ApplySettings(const std::map<std::string, std::string, std::less<>>& settings,
                     SampleRecipe& sample) const {
    const auto shape = settings.find("shape");
    if (shape == settings.end())
      Fail("the sample needs a shape (pulse, saw, triangle, sine or drum)");
    const auto known_shape = kShapes.find(shape->second);
    if (known_shape == kShapes.end()) {
      Fail("unknown shape '" + shape->second + "' (pulse, saw, triangle, sine or drum)");
    }
    sample.shape = known_shape->second;
    const bool is_drum = sample.shape == Shape::kDrum;
    for (const auto& [key, value] : settings) {
      // `at` finds every key, since ParseSample has already refused unknown ones.
      const Applies applies = kSampleSettings.at(key);
      if ((applies == Applies::kTone && is_drum) || (applies == Applies::kDrum && !is_drum) ||
          (applies == Applies::kPulse && sample.shape != Shape::kPulse)) {
        Fail("the setting '" + key + "' does not apply to a " + shape->second + " sample");
      }
    }
    // The views point into `settings`, so they may be used only while that map lives.
    auto get = [&](std::string_view key) -> std::optional<std::string_view> {
      const auto found = settings.find(key);
      if (found == settings.end()) return std::nullopt;
      return std::string_view(found->second);
    };
    // Leaves `into` as it was when the key is absent, which is how the defaults survive.
    auto read = [&](std::string_view key, int low, int high, int& into) {
      if (const auto value = get(key)) into = Number(*value, 10, low, high, std::string(key));
    };

    if (!get("length")) Fail("the sample needs a length (sample points, even)");
    read("length", 2, kMaxSampleLength, sample.length);
    if (sample.length % 2 != 0) Fail("the length must be even: modules count samples in words");
    if (const auto loop = get("loop")) {
      const std::vector<int> bounds = NumberList(*loop, 0, kMaxSampleLength, "loop");
      if (bounds.size() != 2) Fail("expected loop=<start>,<length>");
      sample.loop_start = bounds[0];
      sample.loop_length = bounds[1];
      if (sample.loop_start % 2 != 0 || sample.loop_length % 2 != 0) {
        Fail("the loop start and length must be even: modules count samples in words");
      }
      // A loop length of 0 means "plays once" in the recipe, so a score says that by leaving the
      // loop out, not by writing a zero.
      if (sample.loop_length < 2) Fail("the loop must be at least 2 sample points long");
      // Both numbers are at most 131070, so their sum cannot overflow an int.
      if (sample.loop_start + sample.loop_length > sample.length) {
        Fail("the loop ends at " + std::to_string(sample.loop_start + sample.loop_length) +
             ", past the sample's length " + std::to_string(sample.length));
      }
    }
    read("volume", 0, 64, sample.volume);
    read("finetune", -8, 7, sample.finetune);
    read("level", 1, 100, sample.level);
    if (is_drum) {
      ApplyDrumSettings(get, read, sample.drum);
    } else {
      ApplyToneSettings(get, read, sample);
    }
  }

  // `get` and `read` are the lambdas of ApplySettings; as each lambda has a type of its own, they
  // come in as template parameters.
  template <typename Get, typename Read>
  void ApplyToneSettings(const Get& get, const Read& read, SampleRecipe& sample) const {
    ToneRecipe& tone = sample.tone;
    read("cycle", 2, 4096, tone.cycle);
    read("duty", 1, 99, tone.duty);
    read("sweep", 0, 98, tone.sweep);
    read("detune", 0, 64, tone.detune);
    if (const auto chord = get("chord")) tone.chord = NumberList(*chord, -24, 24, "chord");
    if (tone.chord.size() > 4) Fail("a chord holds at most 4 voices");
    // Each value can be in range while the two together are not: duty 50 with sweep 30 swings over
    // 20 .. 80, but with sweep 60 it would reach -10 and 110. Within 1 .. 99 the pulse always has
    // both a high and a low part.
    if (tone.duty - tone.sweep < 1 || tone.duty + tone.sweep > 99) {
      Fail("the duty swings out of 1 .. 99 percent with this sweep");
    }
    // The synthesiser gives a sample without a loop a single voice and no sweep, so these settings
    // would have no effect there.
    if (sample.loop_length == 0) {
      if (tone.sweep != 0 || tone.detune != 0 || tone.chord.size() > 1) {
        Fail(
            "a sweep, a detuned twin or a chord is shaped to fit the loop: give the sample a loop");
      }
    } else if (sample.loop_length % tone.cycle != 0) {
      Fail("the loop must hold whole cycles: its length " + std::to_string(sample.loop_length) +
           " is not a multiple of the cycle " + std::to_string(tone.cycle));
    }
  }

  template <typename Get, typename Read>
  void ApplyDrumSettings(const Get& get, const Read& read, DrumRecipe& drum) const {
    if (const auto pitch = get("pitch")) {
      const std::vector<int> ends = NumberList(*pitch, 1, 8000, "pitch");
      if (ends.size() != 2) Fail("expected pitch=<start Hz>,<end Hz>");
      drum.pitch_start = ends[0];
      drum.pitch_end = ends[1];
    }
    read("drop", 1, 5000, drum.drop);
    read("tone", 0, 100, drum.tone);
    read("tonedecay", 1, 10000, drum.tone_decay);
    read("noise", 0, 100, drum.noise);
    read("noisedecay", 1, 10000, drum.noise_decay);
    read("bright", 0, 100, drum.bright);
    // `read` fills an int, so the unsigned seed goes through one. The limit of 1 << 30 fits both
    // types.
    int seed = static_cast<int>(drum.seed);
    read("seed", 1, 1 << 30, seed);
    drum.seed = static_cast<uint32_t>(seed);
    // A given pitch is at least 1 Hz, so a start of 0 can only mean that none was given.
    if (drum.tone > 0 && drum.pitch_start == 0)
      Fail("a drum with a tone needs pitch=<start>,<end>");
    if (drum.tone == 0 && drum.noise == 0) Fail("a drum needs some tone or some noise");
  }

  // Several order lines add up to one list. An order may come before the patterns it names, so
  // only the range is checked here, and Finish checks that each pattern exists.
  void ParseOrder(const std::vector<Token>& tokens) {
    if (tokens.size() < 2) Fail("expected: order <pattern> <pattern> ...");
    for (size_t i = 1; i < tokens.size(); ++i) {
      if (static_cast<int>(score_.order.size()) == kMaxOrders) {
        Fail("the order list holds at most " + std::to_string(kMaxOrders) + " entries");
      }
      score_.order.push_back(Number(tokens[i].text, 10, 0, kMaxPatterns - 1, "pattern number"));
      order_lines_.push_back(line_);
    }
  }

  void ParsePattern(const std::vector<Token>& tokens) {
    if (tokens.size() != 2) Fail("expected: pattern <number>");
    const int number = Number(tokens[1].text, 10, 0, kMaxPatterns - 1, "pattern number");
    // Requiring the next free number makes a pattern's number its index in score_.patterns. It
    // rules out gaps and repeats and, with the range above, keeps the count within kMaxPatterns.
    if (number != static_cast<int>(score_.patterns.size())) {
      Fail("patterns are numbered in order from 0: expected pattern " +
           std::to_string(score_.patterns.size()) + ", found " + tokens[1].text);
    }
    score_.patterns.emplace_back();
    pattern_lines_.push_back(line_);
    // Starts the ascending check afresh, so that row 0 of the new pattern is accepted.
    last_row_ = -1;
  }

  void ParseRow(const std::vector<Token>& tokens) {
    if (score_.patterns.empty()) Fail("a row comes before any 'pattern' line");
    const int row = Number(tokens[0].text, 10, 0, kRowsPerPattern - 1, "row");
    // Also refuses a repeated row, which would overwrite the first. Rows may be skipped: their
    // cells stay empty.
    if (row <= last_row_) {
      Fail("row " + tokens[0].text + " comes after row " + std::to_string(last_row_) +
           ": rows go in ascending order");
    }
    last_row_ = row;
    constexpr size_t kTokensPerCell = 3;
    if (tokens.size() != 1 + kChannels * kTokensPerCell) {
      Fail(
          "a row holds its number and 4 cells of note, sample and effect, like "
          "'00 C-3 01 C40 --- .. ... --- .. ... --- .. ...'");
    }
    Row& cells = score_.patterns.back().rows[row];
    for (int channel = 0; channel < kChannels; ++channel) {
      // Token 0 is the row number, so the four cells begin at tokens 1, 4, 7 and 10.
      const size_t first = 1 + channel * kTokensPerCell;
      cells[channel] =
          ParseCell(tokens[first].text, tokens[first + 1].text, tokens[first + 2].text, channel);
    }
  }

  // Note, sample and effect are independent: each one marked as absent stays 0, which is how Cell
  // says "none".
  Cell ParseCell(const std::string& note, const std::string& sample, const std::string& effect,
                 int channel) const {
    const std::string where = "channel " + std::to_string(channel + 1) + ": ";
    Cell cell;
    if (note != "---") {
      const auto period = PeriodForNote(note);
      if (!period) Fail(where + "'" + note + "' is not a note from C-1 to B-3 (or --- for none)");
      cell.period = *period;
    }
    if (sample != "..") {
      if (sample.size() != 2) Fail(where + "a sample is two hex digits, like 01, or .. for none");
      cell.sample = Number(sample, 16, 1, kSampleSlots, where + "sample");
      bool defined = false;
      for (const SampleRecipe& recipe : score_.samples) defined |= recipe.number == cell.sample;
      if (!defined) Fail(where + "sample " + sample + " is not defined above");
    }
    if (effect != "...") {
      if (effect.size() != 3)
        Fail(where + "an effect is three hex digits, like C40, or ... for none");
      const int value = Number(effect, 16, 0, 0xFFF, where + "effect");
      // The first digit is the effect and the other two its parameter: C40 gives effect 12 and
      // parameter 64.
      cell.effect = value >> 8;
      cell.parameter = value & 0xFF;
      if (value == 0xF00) {
        Fail(where +
             "F00 stops the song in some players; end the song by running off the last "
             "order or with a Bxx jump");
      }
    }
    return cell;
  }

  void Finish() {
    if (!seen_title_) FailAt(1, "the score has no 'title' line");
    if (score_.patterns.empty()) Fail("the score has no patterns");
    if (score_.order.empty()) Fail("the score has no 'order' line");
    std::vector<bool> used(score_.patterns.size(), false);
    for (size_t i = 0; i < score_.order.size(); ++i) {
      const int pattern = score_.order[i];
      // Must come before `used[pattern]` is set, as a number without a pattern would index past
      // the end of `used`.
      if (pattern >= static_cast<int>(score_.patterns.size())) {
        FailAt(order_lines_[i], "the order plays pattern " + std::to_string(pattern) +
                                    ", which the score does not define");
      }
      used[pattern] = true;
    }
    // A module stores patterns up to the highest one its order list names, so an unplayed
    // pattern at the end would be lost and one in the middle would be dead weight.
    for (size_t pattern = 0; pattern < used.size(); ++pattern) {
      if (!used[pattern]) {
        FailAt(pattern_lines_[pattern],
               "pattern " + std::to_string(pattern) + " is never played by the order list");
      }
    }
  }

  std::string_view text_;
  // A reference, not a copy: the caller's string must stay alive until parsing ends.
  const std::string& file_name_;
  int line_ = 0;
  bool seen_title_ = false;
  // The latest row read in the current pattern, -1 before its first.
  int last_row_ = -1;
  // Runs parallel to score_.order, one line number per entry, so Finish can point at the order
  // line that names a missing pattern. pattern_lines_ does the same for score_.patterns.
  std::vector<int> order_lines_;
  std::vector<int> pattern_lines_;
  Score score_;
};

}  // namespace

// `file_name` is used only in error messages; nothing is opened here.
Score ParseScore(std::string_view text, const std::string& file_name) {
  return Parser(text, file_name).Parse();
}

}  // namespace velquor::modmaker
