// The payloads the intro carries packed: each unpacks to exactly the file the build was given,
// and damaged bytes are an error that names the payload (never a crash, and never wrong bytes
// passed on), which the intro shows in the default error box before going on without it.
#include "intro/payloads.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdio>
#include <string>
#include <vector>

#include "intro/main_unit.h"
#include "intro/packed_form.h"
#include "intro_harness.h"
#include "system/memory_services.h"

namespace velquor {
namespace {

using testing::IntroHarness;

// Feeds UnpackPayload good and damaged zlib streams and compares the bytes, the status text and
// the emptied output. The built payloads are held against the files they came from; the damage
// cases work on copies of one shared stream from LongStream, so a case cannot spoil the next. The
// last group goes through the whole start-up instead: one built payload is broken, the intro runs
// a few frames, and the error boxes the host collected are read.
std::vector<uint8_t> FileBytes(const char* path) {
  std::vector<uint8_t> bytes;
  std::FILE* file = std::fopen(path, "rb");
  EXPECT_NE(file, nullptr) << path;
  if (file == nullptr) return bytes;
  int byte;
  while ((byte = std::fgetc(file)) != EOF) bytes.push_back(static_cast<uint8_t>(byte));
  std::fclose(file);
  return bytes;
}

TEST(Payloads, UnpackToTheFilesTheBuildWasGiven) {
  const CarriedPayloads carried = BuiltPayloads();
  for (const auto& [payload, path] : {std::pair{carried.library, VELQUOR_BUILT_LIBRARY},
                                      std::pair{carried.module, VELQUOR_BUILT_MODULE}}) {
    std::vector<uint8_t> plain;
    ASSERT_TRUE(UnpackPayload(payload, &plain).ok()) << payload.name;
    EXPECT_EQ(plain, FileBytes(path)) << payload.name;
    EXPECT_LT(payload.size, payload.plain_size) << payload.name << " is carried unpacked";
  }
}

// A stream of the test's own, packed as the build packs payloads, that spans several of the
// decoder's 32 KiB windows: part repeats, part noise.
struct Packed {
  std::vector<uint8_t> plain;
  std::vector<uint8_t> bytes;
};

// Made once, on the first call, and shared by the tests, so callers copy it before changing a
// byte. Blocks of 1000 bytes alternate: 0 to 999 repeat the pattern 0 to 6, 1000 to 1999 are
// noise, and so on. The noise starts from a fixed seed, so the stream is the same in each run.
const Packed& LongStream() {
  static const Packed packed = [] {
    Packed made;
    uint32_t noise = 1;
    for (int i = 0; i < 100000; ++i) {
      noise = noise * 1664525u + 1013904223u;
      made.plain.push_back(static_cast<uint8_t>(i / 1000 % 2 == 0 ? i % 7 : noise >> 24));
    }
    // compressBound gives the worst case, so compress2 has room enough. It then writes the real
    // length into size, and the second resize cuts off the unused tail, which would otherwise
    // count as bytes after the end of the stream.
    uLongf size = compressBound(made.plain.size());
    made.bytes.resize(size);
    EXPECT_EQ(compress2(made.bytes.data(), &size, made.plain.data(), made.plain.size(), 9), Z_OK);
    made.bytes.resize(size);
    return made;
  }();
  return packed;
}

TEST(Payloads, UnpackAStreamOfManyWindows) {
  const Packed& stream = LongStream();
  std::vector<uint8_t> plain;
  ASSERT_TRUE(UnpackPayload(
                  {"stream", stream.bytes.data(), stream.bytes.size(), stream.plain.size()}, &plain)
                  .ok());
  EXPECT_EQ(plain, stream.plain);
}

// A damage done to a copy of the long stream: its bytes and the plain size it claims.
struct Damage {
  // Also the suffix of the test's name, so it must be unique and made of letters and digits.
  const char* name;
  // Changes the copy of the bytes or the claimed plain size in place; the test passes both on
  // afterwards.
  void (*apply)(std::vector<uint8_t>* bytes, size_t* plain_size);
  const char* reason;  // null: any of zlib's own words for damaged data
};

// googletest finds this by argument lookup and prints the name instead of the raw bytes of the
// struct.
void PrintTo(const Damage& damage, std::ostream* out) {
  *out << damage.name;
}

class DamagedPayload : public ::testing::TestWithParam<Damage> {};

TEST_P(DamagedPayload, IsAnErrorNamingItAndGivesNoBytes) {
  std::vector<uint8_t> bytes = LongStream().bytes;
  size_t plain_size = LongStream().plain.size();
  GetParam().apply(&bytes, &plain_size);
  // Starts with three stale bytes, so the check for an empty result at the end proves that a
  // failed unpack clears what the caller passed in.
  std::vector<uint8_t> plain(3, 0xAA);
  const Status status = UnpackPayload({"stream", bytes.data(), bytes.size(), plain_size}, &plain);
  ASSERT_FALSE(status.ok());
  const std::string prefix = "The carried stream does not unpack: ";
  // Asserted before the reason is compared, so a case without a fixed reason still has to name the
  // payload.
  ASSERT_EQ(status.message().substr(0, prefix.size()), prefix) << status.message();
  if (GetParam().reason != nullptr) EXPECT_EQ(status.message(), prefix + GetParam().reason);
  EXPECT_TRUE(plain.empty());
}

// The header's two bytes, read as one big-endian number, must divide by 31, so flipping the lowest
// bit of the second breaks it. Byte 2 opens the deflate data: its bits 1 and 2 are the block type,
// and setting both gives the reserved type 3. The last four bytes are the Adler-32 check: dropping
// one cuts the stream short, flipping a bit leaves good data with a wrong check. A byte flipped in
// the middle may fail in several ways, so no reason is fixed for it.
INSTANTIATE_TEST_SUITE_P(
    Payloads, DamagedPayload,
    ::testing::Values(
        Damage{"Empty", [](std::vector<uint8_t>* b, size_t*) { b->clear(); },
               "it is not a zlib stream"},
        Damage{"HeaderCheckBroken", [](std::vector<uint8_t>* b, size_t*) { (*b)[1] ^= 1; },
               "it is not a zlib stream"},
        Damage{"DataByteFlipped",
               [](std::vector<uint8_t>* b, size_t*) { (*b)[b->size() / 2] ^= 0x5A; }, nullptr},
        Damage{"NotDeflateData", [](std::vector<uint8_t>* b, size_t*) { (*b)[2] |= 6; },
               "invalid block type"},
        Damage{"CutInItsData", [](std::vector<uint8_t>* b, size_t*) { b->resize(b->size() / 2); },
               "its stream is cut short"},
        Damage{"CutInItsCheck", [](std::vector<uint8_t>* b, size_t*) { b->resize(b->size() - 1); },
               "its stream is cut short"},
        Damage{"BytesAfterItsEnd", [](std::vector<uint8_t>* b, size_t*) { b->push_back(0); },
               "bytes after the end of its stream"},
        Damage{"CheckFlipped", [](std::vector<uint8_t>* b, size_t*) { b->back() ^= 1; },
               "its check does not match"},
        Damage{"PlainSizeTooLarge", [](std::vector<uint8_t>*, size_t* size) { *size += 1; },
               "fewer bytes than it should have"},
        Damage{"PlainSizeTooSmall", [](std::vector<uint8_t>*, size_t* size) { *size -= 1; },
               "more bytes than it should have"}),
    [](const ::testing::TestParamInfo<Damage>& info) { return info.param.name; });

TEST(Payloads, AnUnknownFormIsAnError) {
  const Packed& stream = LongStream();
  std::vector<uint8_t> plain;
  // kCount is one past the last form. The stream itself is sound, so the form is the sole cause of
  // the error.
  const Status status =
      UnpackPayload({"stream", stream.bytes.data(), stream.bytes.size(), stream.plain.size(),
                     static_cast<uint8_t>(PackedForm::kCount)},
                    &plain);
  EXPECT_EQ(status.message(), "The carried stream does not unpack: its form is unknown");
  EXPECT_TRUE(plain.empty());
}

// Which payload of the carried ones a run damages.
struct DamagedRun {
  const char* name;
  // A pointer to member, so one test body can pick any payload out of its own copy of the struct.
  CarriedPayload CarriedPayloads::*payload;
  const char* message;
};

void PrintTo(const DamagedRun& run, std::ostream* out) {
  *out << run.name;
}

class DamagedAtStart : public ::testing::TestWithParam<DamagedRun> {};

TEST_P(DamagedAtStart, IsTheOneErrorBoxAndTheIntroRunsOn) {
  CarriedPayloads carried = BuiltPayloads();
  CarriedPayload& damaged = carried.*GetParam().payload;
  // The built bytes are left alone: the damage goes into a copy, and the payload is pointed at
  // that. The copy is declared before the harness and so outlives it.
  std::vector<uint8_t> bytes(damaged.bytes, damaged.bytes + damaged.size);
  // A zlib header keeps its method, 8 for deflate, in the low four bits of the first byte; zero
  // there can be no zlib stream.
  bytes[0] = 0;
  damaged.bytes = bytes.data();
  // Declared before the harness, which holds a reference to it.
  system::MemoryServices services;  // the music's files go nowhere real
  IntroHarness intro(services);
  intro.Start(carried);
  intro.RunUntilCounter(kStartFrame + 3);
  std::string shown;
  // Joining the boxes makes a second one, or none, fail the comparison and show its text.
  for (const auto& box : intro.host.error_boxes) shown += box.message + "\n";
  EXPECT_EQ(shown, std::string(GetParam().message) + "\n");
  EXPECT_GT(intro.host.screen.presents, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Payloads, DamagedAtStart,
    ::testing::Values(
        DamagedRun{"Library", &CarriedPayloads::library,
                   "The carried music library does not unpack: it is not a zlib stream"},
        DamagedRun{"Module", &CarriedPayloads::module,
                   "The carried module does not unpack: it is not a zlib stream"},
        DamagedRun{"Logo", &CarriedPayloads::logo,
                   "The carried logo does not unpack: it is not a zlib stream"},
        DamagedRun{"Badge", &CarriedPayloads::badge,
                   "The carried badge does not unpack: it is not a zlib stream"},
        DamagedRun{"Font", &CarriedPayloads::font,
                   "The carried font sheet does not unpack: it is not a zlib stream"}),
    [](const ::testing::TestParamInfo<DamagedRun>& info) { return info.param.name; });

}  // namespace
}  // namespace velquor
