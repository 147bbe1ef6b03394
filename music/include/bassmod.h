/* The music library's public C interface: one module at a time, loaded from a file or from
 * memory, played on an output device by a thread of the library's own. The format is told by the
 * content, not the file name:
 * - ProTracker's 31-sample modules: four channels with ProTracker's own rules (signatures M.K.,
 *   M!K!, FLT4, 4CHN), or the 2 to 32 channels other trackers saved in the same layout (xCHN,
 *   xxCH, xxCN, FLT8, CD81, OKTA, OCTA), played by the same rules. Channels sit left, right,
 *   right, left, over and over; titles have up to 20 characters.
 * - Scream Tracker 3 modules (SCRM): up to 32 PCM channels (AdLib channels are not played; a
 *   module with nothing else is refused), placed as the file says; 8- and 16-bit samples, signed or
 *   unsigned, stereo ones mixed to mono, and 8-bit ones ModPlug packed into 4-bit steps; the
 *   header's speed, tempo and global volume; the fast volume slides and Amiga limits flags;
 *   effects A to L, O, Q to V and X (of S: S3, S4, S8 and SB to SE) with Scream Tracker's shared
 *   effect memory; orders marked "+++" are passed over and "---" ends the song. Titles have up to
 *   28 characters.
 * - FastTracker 2 modules ("Extended Module: " at the start; versions 0x0104, 0x0103 and 0x0102):
 *   up to 32 channels, all in the middle until a sample or an effect places them; patterns of 1
 *   to 256 rows (positions and position syncs name rows up to the pattern's own last); the
 *   restart position, where a looping song goes on; instruments with up to 16 samples chosen by
 *   the note, volume and panning envelopes with sustain points and loops, a fade after the key
 *   is released (note off, Kxx) and an auto-vibrato; 8- and 16-bit samples, forward and ping-pong
 *   loops; the linear and the Amiga frequency tables; the volume column; effects 0 to F, E1 to
 *   EE, G, H, K, L, P, R, T, X1 and X2, each slide with its own memory. Titles have up to 20
 *   characters. Panned on the tracker's square-root law; each tick lasts the whole frames
 *   its tempo gives, as the tracker's mixer counted them. Files the tracker saved lose the
 *   finetune's lowest three bits, as it did; files saved by ModPlug Tracker or an OpenMPT before
 *   1.27 play a released note without a volume envelope unfaded and X6 as a fine row delay, as
 *   their writers heard them. The song ends at a row it played before with every channel's
 *   pattern-loop count the same, so a pattern loop that never ends still gives a length. Left
 *   as the tracker did them differently for now: periods slid past the lowest pitch (held there
 *   rather than wrapped round), and some of its tone portamento quirks.
 * - MultiTracker modules ("MTM" and version 1.x at the start): up to 32 channels placed as the
 *   file says, patterns built from the tracks they share, 8- and 16-bit unsigned samples with
 *   loops (of five bytes or more; a shorter one is none). Its effects are ProTracker's, played by
 *   the Scream Tracker rules above (the PC trackers' way: no Amiga period limits, notes beyond
 *   ProTracker's three octaves), each as its Scream Tracker twin; E6x pattern loops, E3x, E5x and
 *   EFx are not played. Titles have up to 20 characters.
 * - Impulse Tracker modules ("IMPM" at the start): up to 32 channels (cells of channels past the
 *   32nd are dropped; muted ones sound no note but keep their effects), placed and given a volume
 *   as the header says; patterns of 1 to 256 rows; the header's speed, tempo (31 and up) and global
 *   volume (0..128); 8- and 16-bit samples, signed or unsigned, plain or compressed (both versions
 *   of the tracker's scheme), stereo ones mixed to mono, with a global volume, a default place and
 *   a loop or sustain loop, forward or ping-pong; in instrument mode, each note takes the sample
 *   and note its instrument's keyboard names as it plays, and follows the instrument's volume,
 *   panning and pitch envelopes (up to 25 points, loops, sustain loops, carry), fadeout, volume,
 *   place, filter settings, pitch-pan separation and random variations (the same on every play);
 *   a new note leaves the one before sounding in a background voice (up to 28, the quietest giving
 *   way) as the new-note action, duplicate check and S70..S76 say, and S77..S7C pause and resume
 *   the envelopes. A tone portamento beside another sample number plays that sample as the same
 *   note (the old one plays on where the song asks for compatible Gxx); a lone sample or
 *   instrument number brings its sample's volume and place, and on a channel fallen silent plays
 *   the last note again; in sample mode a number naming no sample cuts the note. The effects are
 *   Scream Tracker's letters with IT's differences: each effect's own memory (G shares E's and
 *   F's unless the song asks for compatible Gxx), Cxx naming its row
 *   directly, M and N (channel volume), P (panning slide), V and W (global volume, weighing every
 *   voice once the tick's effects have run), X (place, 0 to 255), T0x and T1x (tempo slides), and
 *   the volume column's volumes, places, slides, pitch slides, tone portamento and vibrato. Pitch
 *   is a frequency, slid linearly or in Amiga steps as the song's flag says; vibrato, tremolo,
 *   tremor, retrigger and panbrello (Y, waves by S3x, S4x, S5x) act on every tick as IT's did,
 *   twice as deep or one tick longer with the old-effects flag; S6x tick delays add up, the first
 *   SEx on a row counts, a finished SBx loop starts the next one after it, SAx gives offsets their
 *   high byte, S91 (surround) plays in the middle, and samples vibrate of their own; the tracker's
 *   resonant low-pass filter, set by Zxx through the song's MIDI macros or the tracker's defaults
 *   (Z00..Z7F the cutoff through the macro SFx chose, Z80..Z8F the resonance), of which the
 *   messages that set the filter are played and the letters other than z send nothing. Not played
 *   yet: the pitch envelope as a filter envelope, a volume-column tone portamento beside another
 *   effect, and a lone number switching the playing sample's data on the fly. A sample with
 *   both loops plays its sustain loop; once the key is released it plays to that loop's end and
 *   stops. Titles have up to 26 characters.
 * Every format is played by the same sequencer and mixer, resampled with linear interpolation
 * (as Scream Tracker sounded through a Gravis Ultrasound; its Sound Blaster driver did not
 * interpolate, but the smoother sound is what most of its music was heard with). This header is
 * the single source of every entry point's signature: each is written once in
 * BASSMOD_DECLARE, which declares the function and the pointer type (name##_fn) that a program
 * binding the library at run time must use. It compiles as C11 and as C++.
 *
 * Conventions: every argument and result is a 32-bit value on 32-bit Windows (__stdcall there).
 * A call that fails returns FALSE (0), -1 or NULL as its comment says, changes nothing, and
 * leaves the reason in BASSMOD_ErrorGetCode(); a call that succeeds sets the code to
 * BASSMOD_OK. Positions pack the order (position in the song) in the low 16 bits and the row in
 * the high 16 bits: BASSMOD_POSITION(order, row).
 *
 * Threads: any entry point may be called from any thread at any time (from a sync callback, as
 * BASSMOD_SyncProc says); each call takes effect whole, in some order with the others and with
 * the playback thread. Each thread has its own error code. The texts BASSMOD_MusicGetName and
 * BASSMOD_GetDeviceDescription return stay at their address but are rewritten in place by the
 * next load or free of the music, or the next device name asked for, on whichever thread: a
 * program that reads one while another of its threads may make such a call copies it under a
 * lock of its own that those calls are made under too. A sync callback reads the title safely:
 * no other thread loads or frees the music while a callback runs. */
#ifndef VELQUOR_BASSMOD_H
#define VELQUOR_BASSMOD_H

#include <stdint.h>

#if defined(_WIN32) && !defined(_WIN64)
#define BASSMOD_CALL __stdcall
#else
#define BASSMOD_CALL
#endif

#define BASSMODDEF(result) result BASSMOD_CALL

/* Declares the entry point `name` and its pointer type `name##_fn` from one signature. */
#define BASSMOD_DECLARE(result, name, parameters)     \
  typedef result(BASSMOD_CALL* name##_fn) parameters; \
  BASSMODDEF(result) name parameters;

#ifdef __cplusplus
extern "C" {
#endif

typedef int32_t BASSMOD_BOOL; /* nonzero is TRUE */

#define BASSMOD_VERSION 0x70000u

/* Error codes (BASSMOD_ErrorGetCode). */
#define BASSMOD_OK 0
#define BASSMOD_ERROR_MEMORY 1     /* out of memory */
#define BASSMOD_ERROR_FILEOPEN 2   /* the module file cannot be opened or read */
#define BASSMOD_ERROR_DRIVER 3     /* the output device or its driver cannot be opened */
#define BASSMOD_ERROR_HANDLE 5     /* no music is loaded, or the sync handle is unknown */
#define BASSMOD_ERROR_FORMAT 6     /* not a module this library plays, or cut short */
#define BASSMOD_ERROR_POSITION 7   /* the order or row is not in the song */
#define BASSMOD_ERROR_INIT 8       /* BASSMOD_Init has not succeeded */
#define BASSMOD_ERROR_ALREADY 14   /* BASSMOD_Init has succeeded already */
#define BASSMOD_ERROR_PARAMETER 20 /* an argument is out of its range */
#define BASSMOD_ERROR_DEVICE 23    /* no such device number */
#define BASSMOD_ERROR_NOPLAY 24    /* the music is not playing */
#define BASSMOD_ERROR_NOTAVAIL 37  /* not possible in a sync callback (the output or its system) */

/* Devices (BASSMOD_Init, BASSMOD_GetDeviceDescription). 1 and up are the system's devices. */
#define BASSMOD_DEVICE_DEFAULT (-1)
#define BASSMOD_DEVICE_NO_SOUND                                    \
  0 /* plays in real time without sound: positions and syncs go on \
     */

/* Music flags (BASSMOD_MusicLoad, BASSMOD_MusicPlayEx). */
#define BASSMOD_MUSIC_RAMP 0x1       /* ramp volume changes to avoid clicks */
#define BASSMOD_MUSIC_LOOP 0x4       /* start again at the song's restart position at its end */
#define BASSMOD_MUSIC_POSRESET 0x100 /* a position jump silences every note */
#define BASSMOD_MUSIC_FLAGS (BASSMOD_MUSIC_RAMP | BASSMOD_MUSIC_LOOP | BASSMOD_MUSIC_POSRESET)

/* BASSMOD_MusicIsActive results. */
#define BASSMOD_ACTIVE_STOPPED 0
#define BASSMOD_ACTIVE_PLAYING 1
#define BASSMOD_ACTIVE_PAUSED 3

/* Sync types (BASSMOD_MusicSetSync). */
#define BASSMOD_SYNC_POSITION 0 /* param: BASSMOD_POSITION(order, row); 0xFFFF = any */
#define BASSMOD_SYNC_END 2      /* the song reached its end (before looping); param unused */
#define BASSMOD_SYNC_ONETIME 0x80000000u /* or'ed with a type: removed after its first call */
#define BASSMOD_POSITION_ANY 0xFFFFu

#define BASSMOD_POSITION(order, row) ((uint32_t)(order) | ((uint32_t)(row) << 16))
#define BASSMOD_POSITION_ORDER(position) ((uint32_t)(position)&0xFFFFu)
#define BASSMOD_POSITION_ROW(position) ((uint32_t)(position) >> 16)

/* A sync callback. Runs on the playback thread, in order with the music, while the library's
 * lock is held: it may call any entry point but BASSMOD_Init, BASSMOD_Free and
 * BASSMOD_GetDeviceDescription (which fail there with NOTAVAIL), and should return quickly.
 * data: the position reached (BASSMOD_SYNC_POSITION) or 0 (BASSMOD_SYNC_END). */
typedef void(BASSMOD_CALL* BASSMOD_SyncProc)(uint32_t sync, uint32_t data, void* user);

/* Every entry point, each written once as X(result, name, (parameters)) below what it does.
 * BASSMOD_DECLARE declares them all from this list; a program or test that needs every one (a
 * run-time binding's table, an export list) expands the list with an X of its own. */
#define BASSMOD_ENTRY_POINTS(X)                                                                    \
  /* 0x70000. Never fails. */                                                                      \
  X(uint32_t, BASSMOD_GetVersion, (void))                                                          \
  /* The name of a device, to choose one for BASSMOD_Init: 0 is "No sound", 1 and up the system's  \
   * devices. Valid until the next call of it, on any thread. NULL: DEVICE (no such device),       \
   * DRIVER (the audio system cannot be asked), NOTAVAIL (called from a sync callback). */         \
  X(const char*, BASSMOD_GetDeviceDescription, (int32_t device))                                   \
  /* The code of the calling thread's last call that sets one (BASSMOD_OK or BASSMOD_ERROR_...);   \
   * BASSMOD_OK on a thread that has made none. Calls on other threads, sync callbacks included,   \
   * leave it alone. Leaves the code as it is. */                                                  \
  X(int32_t, BASSMOD_ErrorGetCode, (void))                                                         \
  /* Opens the output: device -1 (the system's default), 0 (no sound) or 1 and up. frequency must  \
   * be 44100, the mixer's rate; flags must be 0. FALSE: ALREADY, DEVICE, PARAMETER, DRIVER (no    \
   * device or it cannot be opened), MEMORY, NOTAVAIL (called from a sync callback). */            \
  X(BASSMOD_BOOL, BASSMOD_Init, (int32_t device, uint32_t frequency, uint32_t flags))              \
  /* Stops the music (it stays loaded) and closes the output. FALSE: INIT, NOTAVAIL (called from a \
   * sync callback). */                                                                            \
  X(BASSMOD_BOOL, BASSMOD_Free, (void))                                                            \
  /* The share of one processor core that rendering the music takes, in percent, measured on the   \
   * playback thread and smoothed over the last buffers; 0 without an output. */                   \
  X(float, BASSMOD_GetCPU, (void))                                                                 \
  /* The output volume, 0 (silent) .. 100 (full, the default). -1: INIT. */                        \
  X(int32_t, BASSMOD_GetVolume, (void))                                                            \
  /* Sets the output volume, 0 .. 100; it scales what the mixer produces and lasts until changed.  \
   * FALSE: INIT, PARAMETER. */                                                                    \
  X(BASSMOD_BOOL, BASSMOD_SetVolume, (uint32_t volume))                                            \
  /* Loads a module, replacing the one loaded before (which stops); needs no BASSMOD_Init. mem =   \
   * 0: file is a zero-terminated path, length 0 means to the end of the file; mem != 0: file      \
   * points to length (> 0) bytes in memory. The module starts offset bytes in. flags:             \
   * BASSMOD_MUSIC_... FALSE (the old music stays): PARAMETER, FILEOPEN, FORMAT, MEMORY. */        \
  X(BASSMOD_BOOL, BASSMOD_MusicLoad,                                                               \
    (BASSMOD_BOOL mem, const void* file, uint32_t offset, uint32_t length, uint32_t flags))        \
  /* Stops and frees the music and removes its syncs. FALSE: HANDLE (nothing loaded). */           \
  X(BASSMOD_BOOL, BASSMOD_MusicFree, (void))                                                       \
  /* The module's title (at most 20 characters), valid until the music is freed or replaced, on    \
   * any thread. NULL: HANDLE. */                                                                  \
  X(const char*, BASSMOD_MusicGetName, (void))                                                     \
  /* Plays from the current position (from the start once the song has ended), or resumes after    \
   * BASSMOD_MusicPause. FALSE: INIT, HANDLE. */                                                   \
  X(BASSMOD_BOOL, BASSMOD_MusicPlay, (void))                                                       \
  /* Plays from position (BASSMOD_POSITION, or 0xFFFFFFFF for the current one) with flags          \
   * (BASSMOD_MUSIC_..., or -1 to keep the current ones); reset != 0 silences every note at the    \
   * jump. FALSE: INIT, HANDLE, POSITION, PARAMETER. */                                            \
  X(BASSMOD_BOOL, BASSMOD_MusicPlayEx, (uint32_t position, int32_t flags, BASSMOD_BOOL reset))     \
  /* Sets the music's gain, 0 .. 100 (50 at load). FALSE: HANDLE, PARAMETER. */                    \
  X(BASSMOD_BOOL, BASSMOD_MusicSetAmplify, (uint32_t amplify))                                     \
  /* Sets the stereo separation, 0 (mono) .. 100 (every channel where the module places it: hard   \
   * left, right, right, left, repeated, as on the Amiga).                                         \
   * FALSE: HANDLE, PARAMETER. */                                                                  \
  X(BASSMOD_BOOL, BASSMOD_MusicSetPanSep, (uint32_t separation))                                   \
  /* Sets the row's scale in BASSMOD_MusicGetPosition, 1 (whole rows, the default) .. 1024. Lasts  \
   * until the music is replaced. FALSE: HANDLE, PARAMETER. */                                     \
  X(BASSMOD_BOOL, BASSMOD_MusicSetPositionScaler, (uint32_t scale))                                \
  /* BASSMOD_ACTIVE_STOPPED (also when nothing is loaded, with HANDLE), _PLAYING or _PAUSED. A     \
   * song that ends without BASSMOD_MUSIC_LOOP stops by itself. */                                 \
  X(uint32_t, BASSMOD_MusicIsActive, (void))                                                       \
  /* Stops playing; the position stays, so BASSMOD_MusicPlay goes on from there. FALSE: HANDLE. */ \
  X(BASSMOD_BOOL, BASSMOD_MusicStop, (void))                                                       \
  /* Pauses; BASSMOD_MusicPlay resumes. FALSE: HANDLE, NOPLAY (stopped). */                        \
  X(BASSMOD_BOOL, BASSMOD_MusicPause, (void))                                                      \
  /* playlen = 0: the song's length in orders; otherwise the bytes one pass of the song takes as   \
   * 16-bit stereo at 44100 Hz (4 bytes a frame). 0xFFFFFFFF: HANDLE. */                           \
  X(uint32_t, BASSMOD_MusicGetLength, (BASSMOD_BOOL playlen))                                      \
  /* Jumps to BASSMOD_POSITION(order, row); playing goes on there. FALSE: HANDLE, POSITION. */     \
  X(BASSMOD_BOOL, BASSMOD_MusicSetPosition, (uint32_t position))                                   \
  /* The position now playing: order in the low word; in the high word the row times the position  \
   * scaler plus how far into the row the music is, in scaler units (at most 0xFFFF: on rows past  \
   * the 64th of a long pattern a large scaler stops there). 0xFFFFFFFF: HANDLE. */                \
  X(uint32_t, BASSMOD_MusicGetPosition, (void))                                                    \
  /* Calls proc(handle, data, user) on the playback thread when the music reaches what type and    \
   * param describe (BASSMOD_SYNC_...). Up to 64 syncs; they go with the music. Returns the        \
   * handle; 0: HANDLE, PARAMETER (unknown type, no proc), MEMORY (64 already set). */             \
  X(uint32_t, BASSMOD_MusicSetSync,                                                                \
    (uint32_t type, uint32_t param, BASSMOD_SyncProc proc, void* user))                            \
  /* Removes a sync; once this returns, its callback is not called again. FALSE: HANDLE. */        \
  X(BASSMOD_BOOL, BASSMOD_MusicRemoveSync, (uint32_t sync))

BASSMOD_ENTRY_POINTS(BASSMOD_DECLARE)

#ifdef __cplusplus
}
#endif

#endif /* VELQUOR_BASSMOD_H */
