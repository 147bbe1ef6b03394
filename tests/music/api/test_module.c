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
  if (bytes == NULL) return module;
  strncpy((char*)bytes, title, kTitleBytes);
  for (int sample = 0; sample < kSampleCount; ++sample) {
    unsigned char* header = bytes + kTitleBytes + sample * kSampleHeaderBytes;
    put_word(header + 28, 1); /* an empty loop is one word long */
  }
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
  cell[0] = (unsigned char)(kPeriodC2 >> 8);
  cell[1] = (unsigned char)(kPeriodC2 & 0xFF);
  cell[2] = (unsigned char)(1 << 4 | kSetSpeed);
  cell[3] = 1;

  for (int i = 0; i < kSampleWords * 2; ++i) {
    bytes[kSampleOffset + i] = (unsigned char)(i < kSampleWords ? 100 : -100);
  }
  return module;
}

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
  return fclose(file) == 0 && written;
}
