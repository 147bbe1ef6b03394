// Modules in the formats beyond ProTracker's four channels, against libopenmpt: per file of the
// shared folders, the song's length played once, its rows over time, and its loudness over time
// (the correlation of the two renders' envelopes, the reference's taken at the same moments of
// the song as ours, or silence where the reference is silent). One row per file says what is
// expected of it: that it matches, that it is refused cleanly, or that it is left, and why. Files
// of a folder that the table does not name fail, so that the table stays complete.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <libopenmpt/libopenmpt.hpp>

#include "player.h"
#include "row_trace.h"

namespace velquor::music::testing {
namespace {

// Caps both the timing comparison and the renders. The 882-frame windows of 20 ms below imply
// 44,100 frames a second, so at most 5,292,000 frames of a song are rendered, and what comes later
// in a longer one is not heard by these tests.
constexpr double kMaxSeconds = 120;
// Envelope windows of 20 ms; the renders' envelopes must follow each other this closely.
constexpr int kEnvelopeFrames = 882;
// The bound is inclusive and concerns shape alone: Correlation takes out each envelope's mean and
// scale, so a render that is evenly half as loud as the reference still reaches 1. A row measured
// at 0.896 is below it; nothing is rounded up.
constexpr double kMinimumCorrelation = 0.9;
// An envelope that stays under 1/256 of full scale (about -48 dB) is silence: what is left is
// rounding, whose loudness has no shape to follow. Cases built to cancel to silence when played
// right are judged by that: quiet where the reference is quiet.
constexpr double kSilentPeak = 256;

// What a row of the table asks for. The value picks the branch taken in AgreeWithTheReference, and
// with it whether the reference is consulted at all: refused files are judged by our loader alone,
// and left ones by nothing but being there.
enum class Expect {
  // Where the reference stays under kSilentPeak, its loudness has no shape to compare, and our
  // render is asked to be silent too instead of correlating.
  kMatches,  // length, rows and loudness as libopenmpt plays it
  // Any error will do; the test does not ask which one the loader gives.
  kRefused,  // a file built to break loaders: refused with an error
  // Skipped, but after the file has been read, so a missing file fails even here. The player does
  // not run, so a case that has come to match stays skipped until its row is changed by hand.
  kLeft,     // not played as the tracker did yet; the row says why
  // Built to stay quiet when played as the tracker did, where the reference does not (the row
  // says why): length and rows as the reference's, and our render silent (under kSilentPeak).
  kQuiet,
};

// One row of the table. It holds plain pointers to string literals, which live as long as the
// program, so copies made by the test framework stay valid.
struct FormatCase {
  // Serves three ends: the path to read, the source of the test's name, and the key that
  // TheTableCoversEveryFile compares with the folders. It must therefore match the file's name
  // exactly, case included.
  const char* file;  // folder/name under the shared conformance folder
  Expect expect;
  // Printed as the skip message for kLeft. For kQuiet it is there for the reader of the table and
  // no test prints it; the other rows leave it empty.
  const char* reason;  // for kLeft: what is missing; for kQuiet: why the reference is not
};

// GoogleTest finds this by argument-dependent lookup when it prints a parameter, so it has to stay
// in the namespace of FormatCase. Without it a failure would show the struct as raw bytes.
void PrintTo(const FormatCase& format, std::ostream* out) {
  *out << format.file;
}

// The loudness of stereo frames [begin, end) of a render, both sides together.
double Loudness(const std::vector<int16_t>& frames, size_t begin, size_t end) {
  // The vector holds two values a frame, hence the half. A window that runs past the end of the
  // render is averaged over the frames that are there, so the missing ones do not pull its
  // loudness down.
  end = std::min(end, frames.size() / 2);
  // Covers a window wholly past the end as well as an empty one. Without it the unsigned
  // difference below could be zero and divide by nothing, or wrap round to a huge count.
  if (begin >= end) return 0;
  double sum = 0;
  for (size_t i = begin; i < end; ++i) {
    // The sides are added before squaring, so they can cancel: 1000 on the left and -1000 on the
    // right give 0, while 1000 on both gives 2000. The cases that set a channel against its
    // counterpart on the other side rest on this, and so does kSilentPeak, which is measured on
    // this sum, whose full scale is 65536. The addition is done in int and cannot overflow.
    const double mono = frames[2 * i] + frames[2 * i + 1];
    sum += mono * mono;
  }
  // Dividing by the number of frames makes windows of different lengths comparable, which
  // RetimedEnvelope needs: its windows are seldom exactly kEnvelopeFrames long when the reference
  // runs at another pace.
  return std::sqrt(sum / static_cast<double>(end - begin));
}

// One loudness per whole window; the rest at the end is dropped. A render of 2000 frames gives the
// windows 0 to 882 and 882 to 1764, and its last 236 frames are not looked at. A render shorter
// than a window gives an empty envelope.
std::vector<double> Envelope(const std::vector<int16_t>& frames) {
  std::vector<double> envelope;
  for (size_t at = 0; at + kEnvelopeFrames <= frames.size() / 2; at += kEnvelopeFrames) {
    envelope.push_back(Loudness(frames, at, at + kEnvelopeFrames));
  }
  return envelope;
}

// An empty envelope peaks at 0 and so counts as silent. Starting from 0 loses nothing, since a
// root of a mean of squares is not negative.
double Peak(const std::vector<double>& envelope) {
  double peak = 0;
  for (double value : envelope) peak = std::max(peak, value);
  return peak;
}

// Pearson's correlation, between -1 and 1. For {1, 2, 3} and {2, 4, 6} the means are 2 and 4, the
// sums ab, aa and bb come to 4, 2 and 8, and 4 / sqrt(16) is 1: the doubled volume does not count.
// A negative result means that one side tends to grow louder where the other grows quieter.
double Correlation(const std::vector<double>& a, const std::vector<double>& b) {
  // Windows are paired by index, so both envelopes must cover the same moments, and the tail of
  // the longer one is ignored. With nothing to pair, the means become 0/0, but the loop that would
  // use them does not run, the spreads stay 0 and the result is 1.
  const size_t n = std::min(a.size(), b.size());
  double mean_a = 0, mean_b = 0;
  for (size_t i = 0; i < n; ++i) {
    mean_a += a[i];
    mean_b += b[i];
  }
  // The means must be complete before the second loop, which measures every window by its distance
  // from them.
  mean_a /= static_cast<double>(n);
  mean_b /= static_cast<double>(n);
  // The shared movement of the two envelopes and the spread of each. A spread of exactly 0 is an
  // envelope that does not move, whatever its level, so two constant envelopes of different
  // loudness agree as well.
  double ab = 0, aa = 0, bb = 0;
  for (size_t i = 0; i < n; ++i) {
    ab += (a[i] - mean_a) * (b[i] - mean_b);
    aa += (a[i] - mean_a) * (a[i] - mean_a);
    bb += (b[i] - mean_b) * (b[i] - mean_b);
  }
  // Two silent renders agree.
  if (aa == 0 || bb == 0) return aa == bb ? 1 : 0;
  // Both spreads are above zero here. When they are merely tiny, as for a steady tone, the
  // division blows the smallest ripple up to full weight: 1000, 1002, 1000, 1002 against 1002,
  // 1000, 1002, 1000 gives -1, though the loudness differs by a fifth of a percent. Several rows
  // of the table are left for this reason.
  return ab / std::sqrt(aa * bb);
}

// Moments that both renders reach at the same place in the song: row starts at least a second
// apart, the first row's included. libopenmpt rounds every tick down to whole frames where we
// carry the fraction, so at most tempos its rows come a little early, and over a long song the
// drift grows to many envelope windows: compared frame for frame, the same sound would not
// correlate. Its row starts are seen only to within its reading step, so rows close together
// would give its pace wrongly; a second apart they give it within a thousandth. Each is taken at
// the latest frame it may have started at, never later than ours (rounding down, the reference
// is never behind), so that a song at a tempo without remainder keeps its frames as they are.
struct Anchor {
  // Frames counted from the start of each render. They are doubles because ReferenceFrame
  // interpolates between them and divides by their distance.
  double ours, reference;
};

// Pairs the rows of the two traces by index, so it means something only when both list the same
// rows in the same order. ExpectMatches therefore compares the timing first and stops on a fatal
// failure before it gets here.
std::vector<Anchor> Anchors(const TracePair& traces) {
  // Both renders begin at frame 0. This first anchor also keeps the list from being empty, so
  // back() below is valid from the first row on.
  std::vector<Anchor> anchors{{0, 0}};
  // One trace may hold more rows than the other; those without a partner cannot serve as anchors.
  const size_t rows = std::min(traces.ours.rows.size(), traces.reference.rows.size());
  for (size_t i = 0; i < rows; ++i) {
    const double ours = static_cast<double>(traces.ours.rows[i].frame);
    // The distance is taken from the last anchor, not from the row before. With rows of 5292
    // frames (six ticks of 882), the tenth row, at 47628, is the first to be a second away, and
    // the next anchor is nine rows later at 95256. It also means that our frames grow by at least
    // kSampleRate from anchor to anchor, so ReferenceFrame has no zero distance to divide by.
    if (ours - anchors.back().ours >= kSampleRate) {
      const double seen = static_cast<double>(traces.reference.rows[i].frame);
      // Were the reading step 64 frames, a row seen at 1000 could have begun as late as 1063. If
      // ours began at 1050 the anchor takes 1050, and the two renders count as level there; if
      // ours began at 1100 it takes 1063, and the reference is 37 frames ahead.
      anchors.push_back({ours, std::min(seen + kReferenceStep - 1, ours)});
    }
  }
  return anchors;
}

// Where our frame falls in the reference's render: between the anchors around it, in proportion;
// past the last, at the pace of the last stretch.
double ReferenceFrame(const std::vector<Anchor>& anchors, double frame) {
  // Finds the anchor that ends the stretch holding `frame`. The search stops at the last anchor
  // even when the frame lies beyond it, which makes the last stretch carry on past its end. With
  // anchors {0, 0}, {44100, 44000} and {88200, 87900}, frame 97020 uses the last two: 44000 +
  // 52920 * 43900 / 44100 = 96680.
  size_t after = 1;
  while (after + 1 < anchors.size() && anchors[after].ours <= frame) ++after;
  // With the starting anchor alone, because no paired row begins a second or more into the song,
  // there is no pace to measure, and the frame is used as it is. Without this the lines below
  // would read past the end of the list.
  if (after >= anchors.size()) return frame;
  // A frame exactly on an anchor belongs to the stretch after it, if there is one. Either stretch
  // would give the same place, as both meet at that anchor.
  const Anchor& a = anchors[after - 1];
  const Anchor& b = anchors[after];
  // Where both ends of the stretch have equal frames in the two renders, this gives back the frame
  // itself, give or take floating-point rounding, which the caller's lround removes.
  return a.reference + (frame - a.ours) * (b.reference - a.reference) / (b.ours - a.ours);
}

// The reference's envelope over the same moments of the song as ours, window for window.
std::vector<double> RetimedEnvelope(const std::vector<int16_t>& frames, const TracePair& traces,
                                    size_t windows) {
  // Built once for all the windows; each window then looks up its two edges in it.
  const std::vector<Anchor> anchors = Anchors(traces);
  std::vector<double> envelope;
  // The caller passes the size of our own envelope, so both come out equally long and Correlation
  // pairs each window with the same moment of the song.
  for (size_t window = 0; window < windows; ++window) {
    // The start and end of a window are mapped separately, and the end of one is computed from the
    // same frame as the start of the next, so the windows join without gap or overlap. Where the
    // reference covers 44000 frames in our 44100, the first window of 882 frames becomes 880 of
    // the reference's.
    const double at = static_cast<double>(window * kEnvelopeFrames);
    envelope.push_back(
        Loudness(frames, static_cast<size_t>(std::lround(ReferenceFrame(anchors, at))),
                 static_cast<size_t>(std::lround(ReferenceFrame(anchors, at + kEnvelopeFrames)))));
  }
  return envelope;
}

// Keeps a long song to kMaxSeconds. The comparison is made in 64 bits and narrowed afterwards, so
// a very long length is cut to the limit and does not wrap round where size_t is smaller.
size_t RenderedFrames(uint64_t length) {
  const uint64_t limit = static_cast<uint64_t>(kMaxSeconds * kSampleRate);
  return static_cast<size_t>(length < limit ? length : limit);
}

// Renders with a Player of its own, so nothing an earlier render left behind can reach this one.
// The result holds two values a frame, left and right in turn.
std::vector<int16_t> RenderOurs(const std::vector<uint8_t>& file, size_t frames) {
  Player player;
  std::vector<int16_t> out(2 * frames);
  // If the file does not load, the buffer keeps its zeros and looks like perfect silence. The
  // callers therefore assert that the file loads before they judge the render.
  if (player.Load(file.data(), file.size()) == LoadError::kNone) player.Render(out.data(), frames);
  return out;
}

// The module's constructor throws when libopenmpt cannot read the file. The exception is not
// caught here and ends the test as a failure, so rows that reach this function need a file the
// reference accepts.
std::vector<int16_t> RenderReference(const std::vector<uint8_t>& file, size_t frames) {
  openmpt::module reference(file.data(), file.size());
  // A length of 2 selects linear interpolation in libopenmpt, in place of its longer default
  // filter. It has to be set before the first read, as it affects what is mixed from then on.
  reference.set_render_param(openmpt::module::RENDER_INTERPOLATIONFILTER_LENGTH, 2);
  std::vector<int16_t> out(2 * frames);
  // The number of frames actually rendered is not used: when the reference's song ends early, the
  // frames it does not write stay at the zeros the vector began with and count as silence.
  reference.read_interleaved_stereo(kSampleRate, frames, out.data());
  return out;
}

// Compares timing first and loudness second, because the loudness is read at moments worked out
// from the timing. The row times recorded by the first step travel through `traces` to
// RetimedEnvelope.
void ExpectMatches(const std::vector<uint8_t>& file) {
  TracePair traces;
  ExpectTimingMatchesReference(file, kMaxSeconds, true, &traces);
  // A fatal assertion returns from the function it stands in and no further, so the caller has to
  // ask. Going on would build anchors from traces that may be incomplete or may not belong
  // together. Failures that are not fatal let the loudness be compared as well, so one run can
  // report both.
  if (::testing::Test::HasFatalFailure()) return;
  // This player serves to tell the song's length and to prove that the file loads; RenderOurs
  // loads the file again into its own.
  Player player;
  ASSERT_EQ(player.Load(file.data(), file.size()), LoadError::kNone);
  // Both renders get the same number of frames, taken from our song's length. Where the retimed
  // reference needs frames beyond that, Loudness averages what there is.
  const size_t frames = RenderedFrames(player.LengthInFrames());
  // Ours comes first because its number of windows decides how many are taken from the reference.
  const std::vector<double> ours = Envelope(RenderOurs(file, frames));
  const std::vector<double> reference =
      RetimedEnvelope(RenderReference(file, frames), traces, ours.size());
  // Correlating rounding noise would pass or fail by chance, so silence is compared as silence.
  // The opposite case needs no branch: if the reference is loud and our render is all zeros, our
  // spread is 0, Correlation gives 0 and the check fails.
  if (Peak(reference) < kSilentPeak) {
    EXPECT_LT(Peak(ours), kSilentPeak) << "loud where the reference is silent";
    return;
  }
  EXPECT_GE(Correlation(ours, reference), kMinimumCorrelation) << "loudness envelopes";
}

// For rows where the reference makes sound that the tracker did not. Its timing still has to agree
// with ours, but its loudness is not rendered, so no traces are asked for: without a second
// envelope there is nothing to retime.
void ExpectQuiet(const std::vector<uint8_t>& file) {
  ExpectTimingMatchesReference(file, kMaxSeconds, true);
  // As in ExpectMatches, a fatal failure in the timing comparison does not leave this function by
  // itself.
  if (::testing::Test::HasFatalFailure()) return;
  Player player;
  // The check for silence depends on this assertion: RenderOurs answers a failed load with zeros,
  // which would pass below as the quiet that is wanted.
  ASSERT_EQ(player.Load(file.data(), file.size()), LoadError::kNone);
  // The peak is that of 20 ms windows, not of single samples, so a very short click can pass: one
  // frame whose sides add to 5000 in an otherwise silent window gives 5000 / sqrt(882), about 168,
  // under the limit of 256. Sound that lasts for much of a window is caught.
  EXPECT_LT(Peak(Envelope(RenderOurs(file, RenderedFrames(player.LengthInFrames())))), kSilentPeak);
}

// Judged by our loader alone; what libopenmpt makes of the same file does not matter here.
void ExpectRefused(const std::vector<uint8_t>& file) {
  Player player;
  EXPECT_NE(player.Load(file.data(), file.size()), LoadError::kNone);
  // An error code is not enough: the player must not count the module as loaded after refusing it.
  EXPECT_FALSE(player.Loaded());
}

// The fixture carries the parameter and nothing else. Its tests are registered under the
// instantiation's prefix, as Shared/Formats, so the plain TEST at the end of the file can use the
// suite name Formats without clashing with it.
class Formats : public ::testing::TestWithParam<FormatCase> {};

// Runs once for each row of kCases, each run with its own name and result, so a single file can be
// chosen with a test filter.
TEST_P(Formats, AgreeWithTheReference) {
  // The shared files are not there on every machine, so their absence skips the test and does not
  // fail it. This has to come before the path is put together.
  if (ConformanceFolder().empty()) {
    GTEST_SKIP() << NoConformanceModules();
  }
  const FormatCase& format = GetParam();
  // An empty result is taken as a missing file, so a file of no bytes would be reported in the
  // same way. The check stands before the switch and so holds for the skipped rows too.
  const std::vector<uint8_t> file = ReadFile(ConformanceFolder() + "/" + format.file);
  ASSERT_FALSE(file.empty()) << "missing";
  // There is no default branch, so a new value of Expect needs its own case here: without one the
  // test would run off the end of the switch and pass with nothing checked.
  switch (format.expect) {
    case Expect::kMatches:
      ExpectMatches(file);
      return;
    case Expect::kRefused:
      ExpectRefused(file);
      return;
    case Expect::kQuiet:
      ExpectQuiet(file);
      return;
    // The skip shows up in the test report with the row's reason, which keeps the open cases
    // visible in each run.
    case Expect::kLeft:
      GTEST_SKIP() << format.reason;
  }
}

// Shared by the rows of three files. Correlation looks at movement around the mean alone, so a
// tone that holds its loudness leaves it nothing but ripple. The right side's recording, played as
// a plain sample, shows how little even an undisputed sound correlates here.
constexpr const char* kXmSteadyTones =
    "steady tones on both sides, whose loudness hardly moves: the envelopes' small ripple decides, "
    "and it does not follow the reference's even for the right side's recording played alone as "
    "a plain sample (ArpSlide's correlates 0.08, Glissando's 0.11, BidiPrecision's 0.19)";
// For these rows agreement with the reference would prove nothing about FT2, since the reference
// itself departs from it, and ExpectMatches has no other measure to go by.
constexpr const char* kXmFailedByTheReference =
    "the reference fails this case by its own account (the case's text says so), and what FT2 "
    "does here is not followed either";
// The difference lasts from a global volume change until the channel's own volume next changes:
// until then FT2 keeps the channel at its old level where ours has already moved.
constexpr const char* kXmGlobalVolume =
    "FT2 applies a global volume change only to channels whose volume changes after it; we apply "
    "it to every channel at once";
// Figures in brackets in these reasons are mostly results of Correlation, to be held against
// kMinimumCorrelation. The -0.31 here says that the envelopes tend to move against each other,
// which points to notes that sound in one render and are stopped in the other.
constexpr const char* kItNewNoteActions =
    "IT's duplicate checks' finer points are not followed: a note without an instrument number "
    "checks the sample its key maps to (DNA-NoInstr, -0.31), a check by sample applies only where "
    "the old and new instruments match, and a check by note compares the pattern's notes, not the "
    "keyboard's (dct_smp_note_test, 0.56)";
// Two separate causes share this text: envelopes that take another course, and a pitch that drifts
// against a recording. Putting one right need not move all the rows that use it.
constexpr const char* kItEnvelopes =
    "the finer points of IT's envelopes are not followed (envelopes reset or kept by notes beside "
    "portamento, instrument changes, note cuts and old effects), or the curves match but a note's "
    "pitch, an integer period, drifts from the tracker's against a pre-rendered sample (EnvLoops)";
// What this text calls followed is pinned by tests of its own in filter_test.cpp: the curve
// scaling the cutoff, the delayed note taking its settings on its tick, and Zxx beside a note
// overriding the instrument. Those should go on passing when the finer points are worked on.
constexpr const char* kItFilterInstruments =
    "the filter envelope is played, a delayed note sets the filter on its tick and Zxx beside a "
    "note overrides its instrument's settings, but not yet the finer points beside them: the "
    "filter kept on a slide to another sample in instrument mode, a filter envelope carried "
    "beside portamento (flt-env-carry, which drifts from the tracker's recording from the first "
    "slide on, as vol-env-carry does), a filtered note moved to the background, the filter "
    "envelope's top against the tracker's recording (0.896): our loudness follows the "
    "reference's under 0.9";
// A macro with such letters is left incomplete and sends nothing: filter_test.cpp checks this with
// "F0F000v", which must sound exactly like no macro at all. The rows that use this text depend on
// messages that are therefore not sent.
constexpr const char* kItMacroLetters =
    "MIDI macros are played for z only: the letters that send the note, the volumes, the channel, "
    "the offset or the loop's direction are not";
// Loudness adds the two sides, so two nearly equal tones swing between doubling and cancelling. At
// 440 and 440.5 Hz they do so once every two seconds, and a tiny difference in pitch or phase
// moves the whole envelope, although each side alone sounds right.
constexpr const char* kItAutoVibrato =
    "the sample's own vibrato is played, and the pitch follows the reference's as far as 20 ms "
    "windows tell, but the loudness is the beat of the two sides' tones, which does not (-0.27)";
// LinearSlides.it stands apart from the other rows that share this text: its slides are followed
// and the beat of its two sides is what fails, so work on the slide memories would not be expected
// to mend it.
constexpr const char* kItSlides =
    "IT's slide memories' finer points (pitch slides and tone portamento in both columns at "
    "once, the volume column's tone portamento beside another effect or a note delay) are not "
    "followed; LinearSlides.it's pitch follows the reference's, but its loudness "
    "is the beat of the two sides' tones, which does not (0.44)";
// These cases concern the order and timing of rows, so they can fail in the timing comparison
// before any loudness is looked at. Anchors pairs rows by index, so once one render repeats or
// skips a row the other does not, the retimed envelope no longer compares the same music.
constexpr const char* kItCourse =
    "IT's tick delays, first row delay, loops' next start, breaks and jumps beside a loop's end "
    "and loops that keep each other going are followed, but not yet note delays beside row and "
    "tick delays, arpeggios across tick delays, fine slides on each repeat of a row with tick "
    "delays (PatternDelaysRetrig.it 0.896), a loop ending on the row it starts from beside a row "
    "delay, nor a song's last row after a break to a row played: our rows or loudness differ "
    "from the reference's";
// A surround note puts x on one side and -x on the other, which add up to 0 in Loudness. When a
// note enters or leaves surround at a different moment from the reference's, that shows up as
// silence against sound and not as a small difference.
constexpr const char* kItPanning =
    "surround is played (the middle, the right side inverted) and an instrument's or sample's "
    "place takes its note out of it, but this case's loudness does not follow yet (0.50): what "
    "else differs is not yet looked into";
// Three files share this text. In all of them a note starts afresh in our render where the tracker
// lets the old one slide on, so the loudness parts from the reference's at that note.
constexpr const char* kItColumnPortamento =
    "a tone portamento in the volume column beside another effect is not played: the column's g "
    "stands in for an empty effect column only, so beside Oxx the note starts again where the "
    "tracker slides and jumps to the offset both (porta-offset 0.64), and a released key's note "
    "restarts (Off-Porta -0.06; compatible Gxx, where the slide also presses the key again, 0.03)";
// Four files share this text. The volume and place of the new sample arrive, so the render is not
// simply missing an event: the sound goes on with the wrong waveform, which can no longer cancel
// against or blend with the other side as the case intends.
constexpr const char* kItSampleSwaps =
    "a lone sample or instrument number beside a playing note brings the new sample's volume and "
    "place, but the tracker also switches to that sample's data on the fly, where the old sample "
    "plays on here (swaptest 0.06, SampleNumberChange 0.52, InstrumentNumberChange 0.01, and a "
    "note after a cut beside a lone number, StoppedInstrSwap: loud where the reference is quiet)";
// The cases carry the tracker's own recording to play against, so a smaller residual means a
// closer likeness to the tracker: 1018 against 2725 is well under half. They are left because
// kMatches would ask for the reference's loudness, which here leads away from the tracker's.
constexpr const char* kItCompatibleGxx =
    "with compatible Gxx the old sample plays on under a portamento to another, as the case's text "
    "says, and our render cancels against the tracker's recording better than the reference's "
    "(RMS of the mono residual: PortaSampleCompat 1018 against 2725, PortaInsNumCompat 2055 "
    "against 3747), which departs from it after the slide: the loudness does not correlate (0.21, "
    "0.28)";
// Shared by the three files of this case: in sample mode, with compatible Gxx, and in instrument
// mode. The mode matters, since in instrument mode the release carries over for the first switch
// alone.
constexpr const char* kItSustainAfterPorta =
    "a sustain loop released before a portamento to another sample stays released for the new "
    "sample in the tracker (in instrument mode for the first such switch only); not followed "
    "(0.37, 0.26, 0.80)";
// The widest of the shared reasons, covering vibrato, tremolo, retriggers and note cuts. Some of
// its rows fail on rules not followed and others, like vibrato.it, on the beat of the two sides,
// so each needs its own look before its row is changed.
constexpr const char* kItWaves =
    "IT's waves are played, but not all of their finer points: retriggers beside envelopes and "
    "samples shorter than a tick, note cuts, the random wave, both columns' vibratos at once "
    "(VibratoDouble.it correlates 0.86), old effects' vibrato (vibrato.it's "
    "pitch follows the reference's within half a hertz; its loudness is the beat of the two "
    "sides, which does not)";
constexpr const char* kItGlobalVolume =
    "IT's global volume beside this case's marker orders is not yet looked into";
// The fixed seed makes our own render repeat exactly, but a different generator gives other
// numbers for each note. No change to the playing rules can bring these rows to match; they would
// need the reference's sequence.
constexpr const char* kItSwing =
    "instruments' random volume and panning variation (swing) comes from a generator of our own, "
    "seeded the same on every play, not the reference's: the renders differ note by note";
// In a loop of a few frames, one frame more or less at a turn changes the tone itself, and the
// tone's loudness barely moves. Small differences in laying out the loop therefore weigh heavily
// in the correlation.
constexpr const char* kItLoops =
    "a released sustain loop goes on into the sample's own loop, but the finer points are not "
    "followed: which way a released ping-pong loop plays on, and loops of a few frames (a "
    "ping-pong "
    "loop laid out forwards and back, interpolated across its turns and ends, and compressed "
    "samples cut short): the loudness of these buzzing, near-constant tones follows the "
    "reference's under 0.9";
// These files are valid, so they stand as left and not as refused: kRefused would make the test
// demand that they go on failing to load.
constexpr const char* kAdlib =
    "AdLib (OPL) instruments are not played: a module with only AdLib channels is refused";
// Used by the two rows marked kQuiet, where the reference's timing is still compared but the
// silence is asked of our render alone. Being a kQuiet reason, it is not printed by the test.
constexpr const char* kNoCombinedSlides =
    "Scream Tracker runs no slide of Kxy and Lxy on a row's first tick, not even a fine one (and "
    "D0F and DF0 slide on it too): followed; libopenmpt 0.6.9 predates its own fix (r21826) and "
    "slides finely";
// This cannot be a kQuiet row, although here too we follow the tracker and not the reference:
// ExpectQuiet also compares the rows' times, and those are what differ.
constexpr const char* kTickDelay =
    "Scream Tracker had no S6x tick delay (the case's own text says so; libopenmpt plays it as "
    "Impulse Tracker does): followed, so the rows' times differ from the reference's";

// Rows do not depend on one another, and their order is free, since the test of completeness sorts
// them; they are kept by folder and name to be found easily. A file listed twice would fail that
// test, and would also give two tests the same name, which GoogleTest does not accept.
const FormatCase kCases[] = {
    {"xm-quirks/3xx-no-old-samp-noft.xm", Expect::kMatches, ""},
    {"xm-quirks/3xx-no-old-samp.xm", Expect::kMatches, ""},
    {"xm-quirks/3xxins.xm", Expect::kMatches, ""},
    {"xm-quirks/ArpSlide.xm", Expect::kLeft, kXmSteadyTones},
    {"xm-quirks/ArpSlide_old.xm", Expect::kLeft,
     "each side alone follows the reference's (0.93), but their sum's loudness is the beating of "
     "the two steady tones, which does not follow (-0.15)"},
    {"xm-quirks/Arpeggio.xm", Expect::kMatches, ""},
    {"xm-quirks/ArpeggioClamp.xm", Expect::kMatches, ""},
    {"xm-quirks/ArpeggioClamp_old.xm", Expect::kLeft,
     "steady tones: the left side's arpeggio alone correlates 0.07 with the reference's, and even "
     "the right side's recording, played as a plain sample, only 0.81; not yet found whether the "
     "steps' pitches differ or only the envelopes' ripple"},
    {"xm-quirks/AutoVibratoSweepKeyOff.xm", Expect::kMatches, ""},
    {"xm-quirks/BidiPrecision.xm", Expect::kLeft, kXmSteadyTones},
    {"xm-quirks/DelayCombination.xm", Expect::kMatches, ""},
    {"xm-quirks/DelayVolume.xm", Expect::kMatches, ""},
    {"xm-quirks/E90.xm", Expect::kMatches, ""},
    {"xm-quirks/EnvLoops.xm", Expect::kMatches, ""},
    {"xm-quirks/EnvOff.xm", Expect::kMatches, ""},
    {"xm-quirks/FT2PanLaw.xm", Expect::kMatches, ""},
    {"xm-quirks/FineVol-LinkMem.xm", Expect::kMatches, ""},
    {"xm-quirks/Finetune-Precision.xm", Expect::kLeft,
     "FT2 drops a finetune's lowest three bits, and so do we for the files FT2 saved, as the "
     "reference does; this case was saved by OpenMPT 1.22, whose songs both play at full "
     "precision"},
    {"xm-quirks/FreqWraparound.xm", Expect::kLeft,
     "FT2's period slid down past its range wraps round as a 16-bit number and its frequency "
     "table's shift wraps with it; we hold the period at its lowest pitch"},
    {"xm-quirks/Glissando.xm", Expect::kLeft, kXmSteadyTones},
    {"xm-quirks/GlobalVolume.xm", Expect::kLeft, kXmGlobalVolume},
    {"xm-quirks/KeyOff2.xm", Expect::kMatches, ""},
    {"xm-quirks/NoteLimit.xm", Expect::kMatches, ""},
    {"xm-quirks/NoteLimit2.xm", Expect::kMatches, ""},
    {"xm-quirks/NoteOff.xm", Expect::kMatches, ""},
    {"xm-quirks/NoteOff2.xm", Expect::kMatches, ""},
    {"xm-quirks/NoteOffFade.xm", Expect::kMatches, ""},
    {"xm-quirks/NoteOffFadeNoEnv.xm", Expect::kMatches, ""},
    {"xm-quirks/NoteOffInstrChange.xm", Expect::kMatches, ""},
    {"xm-quirks/NoteOffVolume.xm", Expect::kMatches, ""},
    {"xm-quirks/Off-Porta.xm", Expect::kLeft,
     "the left side alone follows the reference's (0.95), but the sum's loudness is its beating "
     "against the right side's recording, with the instrument's own vibrato, which does not follow "
     "(0.65)"},
    {"xm-quirks/OffDelay.xm", Expect::kMatches, ""},
    {"xm-quirks/OffsetRange.xm", Expect::kMatches, ""},
    {"xm-quirks/PanMemory.xm", Expect::kMatches, ""},
    {"xm-quirks/PanMemory2.xm", Expect::kMatches, ""},
    {"xm-quirks/PanOff.xm", Expect::kMatches, ""},
    {"xm-quirks/PanSlideMem.xm", Expect::kMatches, ""},
    {"xm-quirks/PanSlideZero.xm", Expect::kMatches, ""},
    {"xm-quirks/PanSustainRelease.xm", Expect::kQuiet,
     "played as FT2 did (a panning envelope held at its sustain point before the key's release "
     "stays there), the two channels cancel; the reference leaves a click of one 20 ms window at "
     "each change of place, where it moves the envelope's place and the volume column's apart"},
    {"xm-quirks/PatLoop-Break.xm", Expect::kMatches, ""},
    {"xm-quirks/PatLoop-Infinite.xm", Expect::kMatches, ""},
    {"xm-quirks/PatLoop-Jumps.xm", Expect::kMatches, ""},
    {"xm-quirks/PatLoop-Nested.xm", Expect::kMatches, ""},
    {"xm-quirks/PatLoop-Overflow.xm", Expect::kMatches, ""},
    {"xm-quirks/PatLoop-Various.xm", Expect::kMatches, ""},
    {"xm-quirks/PatLoop-Weird.xm", Expect::kMatches, ""},
    {"xm-quirks/PatternDelay-NoteDelay.xm", Expect::kMatches, ""},
    {"xm-quirks/PatternDelays.xm", Expect::kLeft,
     "X6x (ModPlug's fine row delay, in a song ModPlug's successor wrote) is played, every row "
     "starting where the reference's render has it, to the end at 159,616 frames; but the "
     "reference's own song length leaves out the delays of the last rows (89,964 frames)"},
    {"xm-quirks/PatternDelaysRetrig.xm", Expect::kMatches, ""},
    {"xm-quirks/Pickup.xm", Expect::kMatches, ""},
    {"xm-quirks/Porta-LinkMem.xm", Expect::kLeft,
     "a steady tone on both sides: the pitch follows the reference's, but the loudness hardly "
     "moves and its envelope's small ripple does not follow the reference's"},
    {"xm-quirks/Porta-LinkMem_old.xm", Expect::kMatches, ""},
    {"xm-quirks/Porta-Pickup.xm", Expect::kMatches, ""},
    {"xm-quirks/PortaDelay.xm", Expect::kLeft,
     "the left side alone follows the reference's (0.98), but the sum's loudness is its beating "
     "against the right side's recording, which does not follow (0.52)"},
    {"xm-quirks/PortaJustStoppedNote.xm", Expect::kMatches, ""},
    {"xm-quirks/PortaResetDirection.xm", Expect::kMatches, ""},
    {"xm-quirks/RetrigFade.xm", Expect::kMatches, ""},
    {"xm-quirks/RetrigTick0.xm", Expect::kMatches, ""},
    {"xm-quirks/SampleChange.xm", Expect::kLeft, kXmFailedByTheReference},
    {"xm-quirks/SamplePortaInInstrument.xm", Expect::kMatches, ""},
    {"xm-quirks/SetEnvPos.xm", Expect::kMatches, ""},
    {"xm-quirks/TonePortamentoMemory.xm", Expect::kMatches, ""},
    {"xm-quirks/TremoloVibrato.xm", Expect::kMatches, ""},
    {"xm-quirks/TremoloWaveforms.xm", Expect::kMatches, ""},
    {"xm-quirks/Tremor.xm", Expect::kMatches, ""},
    {"xm-quirks/TremorInstr.xm", Expect::kMatches, ""},
    {"xm-quirks/TremorRecover.xm", Expect::kMatches, ""},
    {"xm-quirks/VibratoCombinations.xm", Expect::kLeft,
     "the pitch follows the reference's tick by tick, but the left side's tone is steady and the "
     "sum's loudness is its beating against the right side's recording, which does not follow "
     "(0.26)"},
    {"xm-quirks/VibratoDouble.xm", Expect::kMatches, ""},
    {"xm-quirks/VibratoWaveforms.xm", Expect::kLeft,
     "the reference plays wave 3 (E43) as a random wave, FT2 and we as a square: the last quarter "
     "of the song differs"},
    {"xm-quirks/VolColDelay.xm", Expect::kMatches, ""},
    {"xm-quirks/delay1.xm", Expect::kMatches, ""},
    {"xm-quirks/delay2.xm", Expect::kMatches, ""},
    {"xm-quirks/delay3.xm", Expect::kMatches, ""},
    {"xm-quirks/delaycut.xm", Expect::kMatches, ""},
    {"xm-quirks/envretrig.xm", Expect::kMatches, ""},
    {"xm-quirks/finetune.xm", Expect::kMatches, ""},
    {"xm-quirks/key_off.xm", Expect::kMatches, ""},
    {"xm-quirks/keyoff+instr.xm", Expect::kMatches, ""},
    {"xm-quirks/lowest.xm", Expect::kLeft, kXmFailedByTheReference},
    {"xm-quirks/pathead.xm", Expect::kMatches, ""},
    {"xm-quirks/porta-delay.xm", Expect::kMatches, ""},
    {"xm-quirks/porta-offset.xm", Expect::kMatches, ""},
    {"xm-quirks/retrig.xm", Expect::kMatches, ""},
    {"s3m-quirks/AdlibZeroVolumeNote.s3m", Expect::kLeft, kAdlib},
    {"s3m-quirks/AmigaLimits.s3m", Expect::kMatches, ""},
    {"s3m-quirks/FreqLimits.s3m", Expect::kMatches, ""},
    {"s3m-quirks/LoopReset.s3m", Expect::kMatches, ""},
    {"s3m-quirks/NOP.s3m", Expect::kLeft, kAdlib},
    {"s3m-quirks/NoCombinedSlidesOnFirstTick-Fast.s3m", Expect::kQuiet, kNoCombinedSlides},
    {"s3m-quirks/NoCombinedSlidesOnFirstTick-Normal.s3m", Expect::kQuiet, kNoCombinedSlides},
    {"s3m-quirks/OffsetLoopWraparound.s3m", Expect::kMatches, ""},
    {"s3m-quirks/OffsetPastSampleEnd.s3m", Expect::kMatches, ""},
    {"s3m-quirks/OxxMemory.s3m", Expect::kMatches, ""},
    {"s3m-quirks/OxxMemoryWithRetrig.s3m", Expect::kMatches, ""},
    {"s3m-quirks/ParamMemory.s3m", Expect::kMatches, ""},
    {"s3m-quirks/PatternDelays.s3m", Expect::kLeft, kTickDelay},
    {"s3m-quirks/PatternDelaysRetrig.s3m", Expect::kMatches, ""},
    {"s3m-quirks/PeriodLimit.s3m", Expect::kMatches, ""},
    {"s3m-quirks/PeriodLimitUpper.s3m", Expect::kLeft,
     "each side's pitch follows the reference's throughout, but the left side is one steady tone "
     "whose loudness has no shape to follow, and the two sides' sum beats with their phases: "
     "loudness correlates 0.66"},
    {"s3m-quirks/PortaAfterArp.s3m", Expect::kMatches, ""},
    {"s3m-quirks/PortaSmpChange.s3m", Expect::kMatches, ""},
    {"s3m-quirks/RetrigAfterNoteCut.s3m", Expect::kMatches, ""},
    {"s3m-quirks/RetrigSlide.s3m", Expect::kMatches, ""},
    {"s3m-quirks/TonePortamentoWithAdlibNote.s3m", Expect::kLeft, kAdlib},
    {"s3m-quirks/VibratoTypeChange.s3m", Expect::kMatches, ""},
    {"s3m-quirks/weirdloop.s3m", Expect::kLeft,
     "a broken pattern loop, which the case's text says the tracker's versions play differently "
     "and the reference fails: the tracker says 1 and then 4 2 1 2 for ever, the reference plays "
     "rows 0 3 1 0 3 1 2 3 and ends, and we end the song after row 0, whose break leads past the "
     "only order"},
    {"it-quirks/Autovibrato-Reset.it", Expect::kLeft, kItAutoVibrato},
    {"it-quirks/Bidi-Loops.it", Expect::kMatches, ""},
    {"it-quirks/BidiPrecision.it", Expect::kMatches, ""},
    {"it-quirks/CarryNNA.it", Expect::kMatches, ""},
    {"it-quirks/DNA-NoInstr.it", Expect::kLeft, kItNewNoteActions},
    {"it-quirks/DoubleSlide.it", Expect::kLeft, kItSlides},
    {"it-quirks/DoubleSlideCompatGxx.it", Expect::kLeft, kItSlides},
    {"it-quirks/EnvLoopEscape.it", Expect::kMatches, ""},
    {"it-quirks/EnvLoops.it", Expect::kLeft, kItEnvelopes},
    {"it-quirks/EnvOffLength.it", Expect::kMatches, ""},
    {"it-quirks/EnvReset.it", Expect::kLeft, kItEnvelopes},
    {"it-quirks/Fade-Porta.it", Expect::kMatches, ""},
    {"it-quirks/FilterEnvReset.it", Expect::kMatches, ""},
    {"it-quirks/FilterPortaSmpChange-InsMode.it", Expect::kLeft, kItFilterInstruments},
    {"it-quirks/FilterPortaSmpChange.it", Expect::kMatches, ""},
    {"it-quirks/FilterResetPatDelay.it", Expect::kMatches, ""},
    {"it-quirks/FineVolColSlide.it", Expect::kMatches, ""},
    {"it-quirks/GlobalVolFirstTick.it", Expect::kMatches, ""},
    {"it-quirks/GlobalVolume-Macro.it", Expect::kLeft, kItMacroLetters},
    {"it-quirks/InitialNoteMemory.it", Expect::kMatches, ""},
    {"it-quirks/InitialNoteMemoryInstrMode.it", Expect::kMatches, ""},
    {"it-quirks/InstrAfterMultisamplePorta.it", Expect::kLeft,
     "the lone number now brings the key's sample's volume as the case's text says, but the other "
     "channel's volume-column pitch slide ends 2 Hz from the tracker's (8361 for 8363), and the "
     "two channels drift apart (-0.20)"},
    {"it-quirks/InstrumentNumberChange.it", Expect::kLeft, kItSampleSwaps},
    {"it-quirks/JxxTicks.it", Expect::kLeft, kItCourse},
    {"it-quirks/LinearSlides.it", Expect::kLeft, kItSlides},
    {"it-quirks/LoopBreak.it", Expect::kMatches, ""},
    {"it-quirks/LoopStartAfterPatternEnd.it", Expect::kMatches, ""},
    {"it-quirks/MacroExtendedParam.it", Expect::kMatches, ""},
    {"it-quirks/MultiZxx.it", Expect::kMatches, ""},
    {"it-quirks/NoMap.it", Expect::kLeft,
     "notes whose key maps to an empty sample beside notes that sound: not yet found which of them "
     "the tracker plays (0.34)"},
    {"it-quirks/NoMapEffects.it", Expect::kMatches, ""},
    {"it-quirks/NoSlide.it", Expect::kMatches, ""},
    {"it-quirks/NoteFade-InsMode.it", Expect::kMatches, ""},
    {"it-quirks/NoteFade-SmpMode.it", Expect::kLeft,
     "the note fade is left alone in sample mode and the note sounds on, in both renders: their "
     "loudness is flat, so the correlation (0.01) measures only rounding"},
    {"it-quirks/NoteOffInstr.it", Expect::kLeft, kItEnvelopes},
    {"it-quirks/Off-Porta-CompatGxx.it", Expect::kLeft, kItColumnPortamento},
    {"it-quirks/Off-Porta.it", Expect::kLeft, kItColumnPortamento},
    {"it-quirks/OffsetWithInstr.it", Expect::kMatches, ""},
    {"it-quirks/PanReset.it", Expect::kMatches, ""},
    {"it-quirks/PanResetInstr.it", Expect::kMatches, ""},
    {"it-quirks/PanbrelloHold.it", Expect::kMatches, ""},
    {"it-quirks/PatternDelay-NoteDelay.it", Expect::kLeft, kItCourse},
    {"it-quirks/PatternDelays.it", Expect::kMatches, ""},
    {"it-quirks/PatternDelaysRetrig.it", Expect::kLeft, kItCourse},
    {"it-quirks/PitchPanReset.it", Expect::kMatches, ""},
    {"it-quirks/PortaCutCompat.it", Expect::kMatches, ""},
    {"it-quirks/PortaInsNum.it", Expect::kLeft,
     "a portamento beside an instrument number whose key maps to another sample swaps the sample, "
     "as the case's text says, but notes without a number beside a portamento do not yet follow "
     "the tracker (0.75)"},
    {"it-quirks/PortaInsNumCompat.it", Expect::kLeft, kItCompatibleGxx},
    {"it-quirks/PortaJustStoppedNote.it", Expect::kLeft,
     "a portamento on the tick after the note stopped by itself, with compatible Gxx: the "
     "tracker ignores it; not yet looked into why we differ (0.29)"},
    {"it-quirks/PortaReset.it", Expect::kMatches, ""},
    {"it-quirks/PortaResetAfterRetrigger.it", Expect::kMatches, ""},
    {"it-quirks/PortaSample.it", Expect::kMatches, ""},
    {"it-quirks/PortaSampleCompat.it", Expect::kLeft, kItCompatibleGxx},
    {"it-quirks/RandomPan.it", Expect::kLeft, kItSwing},
    {"it-quirks/RandomWaveform.it", Expect::kLeft, kItWaves},
    {"it-quirks/ResetEnvNoteOffOldFx.it", Expect::kMatches, ""},
    {"it-quirks/ResetEnvNoteOffOldFx2.it", Expect::kLeft, kItEnvelopes},
    {"it-quirks/SampleNumberChange.it", Expect::kLeft, kItSampleSwaps},
    {"it-quirks/SampleSustainAfterPorta.it", Expect::kLeft, kItSustainAfterPorta},
    {"it-quirks/SampleSustainAfterPortaCompatGxx.it", Expect::kLeft, kItSustainAfterPorta},
    {"it-quirks/SampleSustainAfterPortaInstrMode.it", Expect::kLeft, kItSustainAfterPorta},
    {"it-quirks/SlideDelay.it", Expect::kLeft, kItSlides},
    {"it-quirks/SmpInsPanSurround.it", Expect::kLeft, kItPanning},
    {"it-quirks/StoppedInstrSwap.it", Expect::kLeft, kItSampleSwaps},
    {"it-quirks/SusAfterLoop.it", Expect::kLeft, kItEnvelopes},
    {"it-quirks/SwapNNA.it", Expect::kMatches, ""},
    {"it-quirks/VibratoDouble.it", Expect::kLeft, kItWaves},
    {"it-quirks/VibratoSweep0.it", Expect::kMatches, ""},
    {"it-quirks/VolColMemory.it", Expect::kMatches, ""},
    {"it-quirks/Volume-Macro-Letters.it", Expect::kLeft, kItMacroLetters},
    {"it-quirks/ZxxSecrets.it", Expect::kLeft, kItMacroLetters},
    {"it-quirks/cut-carry.it", Expect::kMatches, ""},
    {"it-quirks/dct_smp_note_test.it", Expect::kLeft, kItNewNoteActions},
    {"it-quirks/empty_sample_offset.it", Expect::kMatches, ""},
    {"it-quirks/emptyslot.it", Expect::kMatches, ""},
    {"it-quirks/env-flt-max.it", Expect::kLeft, kItFilterInstruments},
    {"it-quirks/extreme-filter-test-1.it", Expect::kMatches, ""},
    {"it-quirks/extreme-filter-test-2.it", Expect::kLeft,
     "one filtered note at the filter's extremes: our loudness follows the reference's at 0.89, "
     "just under the 0.9 asked"},
    {"it-quirks/filter-7F.it", Expect::kMatches, ""},
    {"it-quirks/filter-nna.it", Expect::kLeft, kItFilterInstruments},
    {"it-quirks/filter-reset-carry.it", Expect::kLeft, kItFilterInstruments},
    {"it-quirks/filter-reset-envelope.it", Expect::kLeft, kItFilterInstruments},
    {"it-quirks/filter-reset.it", Expect::kMatches, ""},
    {"it-quirks/flt-env-carry.it", Expect::kLeft, kItFilterInstruments},
    {"it-quirks/fltmacro.it", Expect::kMatches, ""},
    {"it-quirks/freqreset-noins.it", Expect::kMatches, ""},
    {"it-quirks/globalvol-invalid.it", Expect::kMatches, ""},
    {"it-quirks/gxsmp.it", Expect::kMatches, ""},
    {"it-quirks/gxsmp2.it", Expect::kMatches, ""},
    {"it-quirks/gxxtest.it", Expect::kLeft,
     "portamentos to keys mapped to another sample, with and without an instrument number, are "
     "played as the tracker's own recording in the case has them: our render cancels against it "
     "(RMS of the mono residual 621) where the reference's does not (4484), and the loudness of "
     "the two residuals does not correlate (0.42)"},
    {"it-quirks/ins-flt-porta-reset.it", Expect::kMatches, ""},
    {"it-quirks/ins-oc.it", Expect::kMatches, ""},
    {"it-quirks/ins-ox.it", Expect::kMatches, ""},
    {"it-quirks/ins-xc.it", Expect::kMatches, ""},
    {"it-quirks/ins-xx.it", Expect::kLeft,
     "an instrument number beside a portamento (old effects and compatible Gxx off) keeps the "
     "envelopes going, as here, but not yet what else the tracker keeps of the note (0.76)"},
    {"it-quirks/macro-lastnote.it", Expect::kLeft, kItMacroLetters},
    {"it-quirks/noteoff2.it", Expect::kLeft, kItEnvelopes},
    {"it-quirks/noteoff3.it", Expect::kLeft, kItEnvelopes},
    {"it-quirks/porta-offset.it", Expect::kLeft, kItColumnPortamento},
    {"it-quirks/retrig-short.it", Expect::kLeft, kItWaves},
    {"it-quirks/retrig.it", Expect::kLeft, kItWaves},
    {"it-quirks/s77.it", Expect::kMatches, ""},
    {"it-quirks/s7xinsnum.it", Expect::kMatches, ""},
    {"it-quirks/sbx-priority.it", Expect::kMatches, ""},
    {"it-quirks/scx.it", Expect::kLeft, kItWaves},
    {"it-quirks/storlek_01.it", Expect::kMatches, ""},
    {"it-quirks/storlek_02.it", Expect::kMatches, ""},
    {"it-quirks/storlek_03.it", Expect::kMatches, ""},
    {"it-quirks/storlek_04.it", Expect::kMatches, ""},
    {"it-quirks/storlek_05.it", Expect::kMatches, ""},
    {"it-quirks/storlek_06.it", Expect::kMatches, ""},
    {"it-quirks/storlek_07.it", Expect::kMatches, ""},
    {"it-quirks/storlek_08.it", Expect::kMatches, ""},
    {"it-quirks/storlek_09.it", Expect::kLeft,
     "a lone sample number's volume and a note's sample in sample mode: not yet found which "
     "differs (0.68; mono residual 3778 against the reference's 9618)"},
    {"it-quirks/storlek_10.it", Expect::kMatches, ""},
    {"it-quirks/storlek_11.it", Expect::kMatches, ""},
    {"it-quirks/storlek_12.it", Expect::kMatches, ""},
    {"it-quirks/storlek_13.it", Expect::kLeft, kItWaves},
    {"it-quirks/storlek_14.it", Expect::kMatches, ""},
    {"it-quirks/storlek_15.it", Expect::kMatches, ""},
    {"it-quirks/storlek_16.it", Expect::kMatches, ""},
    {"it-quirks/storlek_17.it", Expect::kLeft, kItCourse},
    {"it-quirks/storlek_18.it", Expect::kMatches, ""},
    {"it-quirks/storlek_19.it", Expect::kLeft, kItWaves},
    {"it-quirks/storlek_20.it", Expect::kMatches, ""},
    {"it-quirks/storlek_21.it", Expect::kLeft, kItSlides},
    {"it-quirks/storlek_22.it", Expect::kMatches, ""},
    {"it-quirks/storlek_23.it", Expect::kMatches, ""},
    {"it-quirks/storlek_24.it", Expect::kMatches, ""},
    {"it-quirks/storlek_25.it", Expect::kMatches, ""},
    {"it-quirks/surround-pan.it", Expect::kMatches, ""},
    {"it-quirks/swaptest.it", Expect::kLeft, kItSampleSwaps},
    {"it-quirks/swing1.it", Expect::kMatches, ""},
    {"it-quirks/swing2.it", Expect::kMatches, ""},
    {"it-quirks/swing3.it", Expect::kLeft, kItSwing},
    {"it-quirks/swing4.it", Expect::kLeft, kItSwing},
    {"it-quirks/swing5.it", Expect::kLeft, kItSwing},
    {"it-quirks/tickdelay.it", Expect::kLeft, kItCourse},
    {"it-quirks/tremolo.it", Expect::kLeft, kItWaves},
    {"it-quirks/vibrato-oldfx.it", Expect::kLeft, kItWaves},
    {"it-quirks/vibrato.it", Expect::kLeft, kItWaves},
    {"it-quirks/vol-env-carry.it", Expect::kLeft, kItEnvelopes},
    {"it-quirks/weirdloop.it", Expect::kMatches, ""},
    {"it-quirks/wnoteoff.it", Expect::kMatches, ""},
    {"format-oddities/load_it_dca_3.it", Expect::kRefused, ""},
    {"format-oddities/load_it_invalid_compressed.it", Expect::kRefused, ""},
    {"format-oddities/load_it_invalid_compressed2.it", Expect::kMatches, ""},
    {"format-oddities/load_it_invalid_compressed3.it", Expect::kMatches, ""},
    {"format-oddities/load_it_invalid_compressed4.it", Expect::kMatches, ""},
    {"format-oddities/load_it_truncated_header.it", Expect::kRefused, ""},
    {"format-oddities/load_it_truncated_pattern.it", Expect::kRefused, ""},
    {"format-oddities/load_mtm_channels_bound.mtm", Expect::kRefused, ""},
    {"format-oddities/load_s3m_invalid_sample_size.s3m", Expect::kMatches, ""},
    {"format-oddities/load_s3m_invalid_sample_size2.s3m", Expect::kMatches, ""},
    {"format-oddities/load_xm_invalid_comment_length.xm", Expect::kMatches, ""},
    {"format-oddities/load_xm_invalid_instsize.xm", Expect::kRefused, ""},
    {"format-oddities/load_xm_invalid_pattern_length.xm", Expect::kRefused, ""},
    {"format-oddities/load_xm_orders_mismatch.xm", Expect::kRefused, ""},
    {"format-oddities/load_xm_zero_samples.xm", Expect::kRefused, ""},
    {"format-oddities/play_it_adpcm_bound.it", Expect::kLeft, kItLoops},
    {"format-oddities/play_it_bad_env_order.it", Expect::kMatches, ""},
    {"format-oddities/play_it_bad_env_sustain.it", Expect::kMatches, ""},
    {"format-oddities/play_it_bad_loop.it", Expect::kMatches, ""},
    {"format-oddities/play_it_bad_set_nna.it", Expect::kMatches, ""},
    {"format-oddities/play_it_bad_sustain.it", Expect::kLeft, kItLoops},
    {"format-oddities/play_it_extreme_filter.it", Expect::kMatches, ""},
    {"format-oddities/play_it_globalvol_marker.it", Expect::kLeft, kItGlobalVolume},
    {"format-oddities/play_it_high_transpose.it", Expect::kLeft,
     "a sample tuned to 9999999 Hz played at B-9: we play nothing, the reference a quiet tone "
     "(mono RMS 168) just over what counts as silence, so neither a match nor a quiet row"},
    {"format-oddities/play_it_interpolation_loop.it", Expect::kLeft, kItLoops},
    {"format-oddities/play_it_offset_reverse.it", Expect::kLeft,
     "a high offset past the sample's end (SAD) and reverse playback (S9F): not followed (0.46)"},
    {"format-oddities/play_it_reverse_past_end.it", Expect::kLeft, kItCourse},
    {"format-oddities/play_it_row_0_loop_row_delay.it", Expect::kLeft, kItCourse},
    {"format-oddities/play_it_sustain_bidi.it", Expect::kLeft, kItLoops},
    {"format-oddities/play_it_sustain_bidi2.it", Expect::kLeft, kItLoops},
    {"format-oddities/play_it_sustain_bidi3.it", Expect::kLeft, kItLoops},
    {"format-oddities/play_it_truncated_sample.it", Expect::kMatches, ""},
    {"format-oddities/play_it_vol_clamp.it", Expect::kMatches, ""},
    {"format-oddities/play_s3m_low_period_vibrato.s3m", Expect::kLeft,
     "vibrato at the lowest period: loudness correlates 0.88 with the reference, under the 0.9 "
     "asked"},
    {"format-oddities/play_xm_bad_env_sustain.xm", Expect::kMatches, ""},
    {"format-oddities/play_xm_bad_instrument.xm", Expect::kRefused, ""},
    {"format-oddities/play_xm_vol_env_clamp.xm", Expect::kMatches, ""},
    {"other-formats-songs/4th_Symmetriad.it", Expect::kLeft,
     "a real song of many note delays, pitch and channel volume slides, places in both columns "
     "and instruments: loudness correlates 0.70 (0.61 before surround was played); which of its "
     "effects or instruments' finer points makes the rest is not yet found"},
    {"other-formats-songs/Fight2.it", Expect::kMatches, ""},
    {"other-formats-songs/dontyou.xm", Expect::kMatches, ""},
    {"other-formats-songs/fall1.mtm", Expect::kMatches, ""},
    {"other-formats-songs/inside_out.s3m", Expect::kMatches, ""},
    {"other-formats-songs/mm2flash.s3m", Expect::kMatches, ""},
    {"other-formats-songs/roadblas.xm", Expect::kMatches, ""},
    {"other-formats-songs/xyce-dans_la_rue.xm", Expect::kMatches, ""},
};

// Makes one test for each row, named after its file and not after its index, so that adding a row
// does not rename the ones behind it. E90.xm, for instance, becomes
// Shared/Formats.AgreeWithTheReference/xm_quirks_E90_xm.
INSTANTIATE_TEST_SUITE_P(Shared, Formats, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<FormatCase>& info) {
                           std::string name = info.param.file;
                           for (char& c : name) {
                             // GoogleTest allows letters, digits and underscores in these names,
                             // so "xm-quirks/keyoff+instr.xm" turns into
                             // "xm_quirks_keyoff_instr_xm". Two files of a folder that differ in
                             // punctuation alone would collide. The cast is needed because isalnum
                             // is undefined for negative values, which a plain char may hold.
                             if (!isalnum(static_cast<unsigned char>(c))) c = '_';
                           }
                           return name;
                         });

// Every file of the five folders has its row, and no row names a file that is not there.
TEST(Formats, TheTableCoversEveryFile) {
  // Without the shared files every row would look as if its file were gone, so this test is
  // skipped under the same condition as the others.
  if (ConformanceFolder().empty()) {
    GTEST_SKIP() << NoConformanceModules();
  }
  std::vector<std::string> named;
  for (const FormatCase& format : kCases) named.push_back(format.file);
  std::vector<std::string> present;
  for (const char* folder :
       {"xm-quirks", "s3m-quirks", "it-quirks", "format-oddities", "other-formats-songs"}) {
    // The names come without their folder, which is put back in front so that they read like the
    // table's entries. A new folder has to be added to the list above as well as to the table: its
    // rows alone would count as files that do not exist.
    for (const std::string& name : ConformanceFiles(folder, "")) {
      // The folders' own note is no module and has no row. Anything else found there needs one.
      if (name != "00_README.txt") present.push_back(std::string(folder) + "/" + name);
    }
  }
  // The folders may be listed in any order, and the table's order carries no meaning, so both
  // lists are sorted by the same byte order before they are compared.
  std::sort(named.begin(), named.end());
  std::sort(present.begin(), present.end());
  // Comparing whole lists catches a file without a row, a row without a file, and a row entered
  // twice, which a plain search for each name would let through. A failure prints both lists.
  EXPECT_EQ(named, present);
}

}  // namespace
}  // namespace velquor::music::testing
