/*
 * Builds two in-memory tracker modules that hold the same song, one in the "M.K." layout and one
 * in the Impulse Tracker layout, and can write either to disk. Each maker allocates one zeroed
 * block and fills in just the fields that differ from zero, so order entries, empty rows and
 * unused headers rest on calloc. The caller owns the returned bytes and hands them back through
 * free_test_module. Multi-byte fields go through the put_ helpers, big-endian for the first format
 * and little-endian for the second.
 */
#include "test_module.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

enum {
  kTitleBytes = 20,
  kSampleHeaderBytes = 30,
  kSampleCount = 31,
  kSongLengthOffset = kTitleBytes + kSampleCount * kSampleHeaderBytes, /* 950 */
  kOrderTableOffset = kSongLengthOffset + 2,
  kSignatureOffset = kOrderTableOffset + 128, /* 1080 */
  kPatternOffset = kSignatureOffset + 4,      /* 1084 */
  kPatternBytes = TEST_MODULE_ROWS * 4 * 4,
  kSampleWords = 32,
  /* With 64 rows the pattern takes 1024 bytes, so the sample starts at 2108 and the module is 2172
     bytes long. */
  kSampleOffset = kPatternOffset + kPatternBytes,
  kModuleBytes = kSampleOffset + kSampleWords * 2,
  kPeriodC2 = 428,
  kSetSpeed = 0xF,
};

static void put_word(unsigned char* at, unsigned value) {
  at[0] = (unsigned char)(value >> 8);
  at[1] = (unsigned char)value;
}

TestModule make_test_module(const char* title, int orders) {
  TestModule module = {calloc(kModuleBytes, 1), kModuleBytes};
  unsigned char* bytes = module.bytes;
  /* On a failed allocation size still holds the intended length, so callers must test bytes. */
  if (bytes == NULL) return module;
  /* A 20-character title fills the field with no terminator; a shorter one is padded with zeros. */
  strncpy((char*)bytes, title, kTitleBytes);
  for (int sample = 0; sample < kSampleCount; ++sample) {
    unsigned char* header = bytes + kTitleBytes + sample * kSampleHeaderBytes;
    put_word(header + 28, 1); /* an empty loop is one word long */
  }
  /* The first header gets its real values after the loop above, which gave it the empty loop too. */
  unsigned char* first = bytes + kTitleBytes;
  memcpy(first, "square", 6);
  put_word(first + 22, kSampleWords);
  first[25] = 64; /* full volume */
  put_word(first + 26, 0);
  put_word(first + 28, kSampleWords);

  bytes[kSongLengthOffset] = (unsigned char)orders;
  bytes[kSongLengthOffset + 1] = 127;
  memcpy(bytes + kSignatureOffset, "M.K.", 4);

  unsigned char* cell = bytes + kPatternOffset; /* row 0, channel 0: sample 1, C-2, speed 1 */
  /* 428 is 0x1AC, so the cell begins 0x01, 0xAC; the third byte, 0x1F, holds the sample's low four
     bits and the effect number. */
  cell[0] = (unsigned char)(kPeriodC2 >> 8);
  cell[1] = (unsigned char)(kPeriodC2 & 0xFF);
  cell[2] = (unsigned char)(1 << 4 | kSetSpeed);
  cell[3] = 1;

  /* 32 words are 64 bytes: 32 at 100, then 32 at -100, stored as 156. */
  for (int i = 0; i < kSampleWords * 2; ++i) {
    bytes[kSampleOffset + i] = (unsigned char)(i < kSampleWords ? 100 : -100);
  }
  return module;
}

/* The same song as an Impulse Tracker module: header, orders, the offsets of one sample and one
 * pattern, the sample's header, the pattern packed, and the square wave's frames. */
enum {
  kItHeaderBytes = 0xC0,
  kItSampleHeaderBytes = 0x50,
  kItPatternHeaderBytes = 8,
  kItFirstRowBytes = 7, /* channel 1 with a mask; note, sample, A01; the row's end */
  /* The 63 rows after the first are one zero byte each, an end-of-row mark, so the pattern packs
     into 70 bytes. */
  kItPatternBytes = kItFirstRowBytes + TEST_MODULE_ROWS - 1,
  kItSampleFrames = kSampleWords * 2,
  kItNoteC5 = 60,
  kItSetSpeed = 1, /* A */
  kItEndOfSong = 255,
};

static void put_le16(unsigned char* at, unsigned value) {
  at[0] = (unsigned char)value;
  at[1] = (unsigned char)(value >> 8);
}

static void put_le32(unsigned char* at, unsigned long value) {
  put_le16(at, (unsigned)(value & 0xFFFF));
  put_le16(at + 2, (unsigned)(value >> 16));
}

TestModule make_test_it_module(const char* title, int orders) {
  /* One entry more than the orders played, for the end marker. With orders = 1 the sample header
     lands at 202, the pattern at 282, the frames at 360, and the size is 424. */
  const size_t order_entries = (size_t)orders + 1;
  const size_t sample_at = kItHeaderBytes + order_entries + 2 * 4;
  const size_t pattern_at = sample_at + kItSampleHeaderBytes;
  const size_t frames_at = pattern_at + kItPatternHeaderBytes + kItPatternBytes;
  const size_t size = frames_at + kItSampleFrames;
  TestModule module = {calloc(size, 1), size};
  unsigned char* bytes = module.bytes;
  if (bytes == NULL) return module;
  memcpy(bytes, "IMPM", 4);
  strncpy((char*)bytes + 4, title, kTitleBytes);
  put_le16(bytes + 0x20, (unsigned)order_entries);
  put_le16(bytes + 0x24, 1); /* samples */
  put_le16(bytes + 0x26, 1); /* patterns */
  put_le16(bytes + 0x28, 0x214);
  put_le16(bytes + 0x2A, 0x214);
  bytes[0x2C] = 1;   /* stereo */
  bytes[0x30] = 128; /* global volume */
  bytes[0x31] = 48;  /* mixing volume */
  bytes[0x32] = 6;   /* speed */
  bytes[0x33] = 125; /* tempo */
  for (int channel = 0; channel < 64; ++channel) {
    bytes[0x40 + channel] = 32; /* the middle */
    bytes[0x80 + channel] = 64;
  }
  bytes[kItHeaderBytes + orders] = kItEndOfSong; /* the orders before it all play pattern 0 */
  /* The offset tables follow the orders directly, sample before pattern, each entry counted from
     the module's start. */
  put_le32(bytes + kItHeaderBytes + order_entries, sample_at);
  put_le32(bytes + kItHeaderBytes + order_entries + 4, pattern_at);

  unsigned char* sample = bytes + sample_at;
  memcpy(sample, "IMPS", 4);
  memcpy(sample + 0x14, "square", 6);
  sample[0x11] = 64;          /* the sample's global volume */
  sample[0x12] = 0x01 | 0x10; /* has frames, loops */
  sample[0x13] = 64;
  sample[0x2E] = 0x01; /* signed */
  put_le32(sample + 0x30, kItSampleFrames);
  put_le32(sample + 0x38, kItSampleFrames); /* the loop is the whole sample */
  put_le32(sample + 0x3C, 8363);
  put_le32(sample + 0x48, frames_at);

  unsigned char* pattern = bytes + pattern_at;
  put_le16(pattern, kItPatternBytes);
  put_le16(pattern + 2, TEST_MODULE_ROWS);
  /* 0x81 is channel 1 with the bit that announces a mask; mask 0x0B says that note, sample and
     effect follow. */
  static const unsigned char first_row[kItFirstRowBytes] = {0x81,        0x0B, kItNoteC5, 1,
                                                            kItSetSpeed, 1,    0};
  memcpy(pattern + kItPatternHeaderBytes, first_row, kItFirstRowBytes);

  for (int i = 0; i < kItSampleFrames; ++i) {
    bytes[frames_at + i] = (unsigned char)(i < kSampleWords ? 100 : -100);
  }
  return module;
}

const TestModuleMaker test_module_makers[TEST_MODULE_FORMATS] = {make_test_module,
                                                                 make_test_it_module};

/* Clearing the fields makes a second call free NULL, which does nothing. */
void free_test_module(TestModule* module) {
  free(module->bytes);
  module->bytes = NULL;
  module->size = 0;
}

int write_test_module(const TestModule* module, const char* path, size_t padding) {
  FILE* file = fopen(path, "wb");
  if (file == NULL) return 0;
  int written = 1;
  for (size_t i = 0; i < padding && written; ++i) written = fputc(0x5A, file) != EOF;
  written = written && fwrite(module->bytes, 1, module->size, file) == module->size;
  /* fclose comes first so the file is closed even after a failed write, and an error while
     flushing buffered bytes also counts as failure. */
  return fclose(file) == 0 && written;
}
