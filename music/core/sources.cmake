# The replayer's sources, written once: its own target (here) and the build's asset check,
# which takes the module loader alone, include this file.
set(velquor_core_dir ${CMAKE_CURRENT_LIST_DIR})
# What reads a module file, alone.
set(VELQUOR_MODULE_LOADER_SOURCES
  ${velquor_core_dir}/module.cpp ${velquor_core_dir}/module_loader.cpp
  ${velquor_core_dir}/mtm_loader.cpp ${velquor_core_dir}/s3m_loader.cpp
  ${velquor_core_dir}/xm_loader.cpp ${velquor_core_dir}/it_loader.cpp
  ${velquor_core_dir}/impulse_unpack.cpp)
set(VELQUOR_REPLAYER_SOURCES
  ${velquor_core_dir}/envelope.cpp
  ${velquor_core_dir}/fast_effects.cpp
  ${velquor_core_dir}/fast_pitch.cpp
  ${velquor_core_dir}/impulse_effects.cpp
  ${velquor_core_dir}/impulse_pitch.cpp
  ${velquor_core_dir}/impulse_filter.cpp
  ${velquor_core_dir}/mixer.cpp
  ${velquor_core_dir}/period_table.cpp
  ${velquor_core_dir}/song_length.cpp
  ${velquor_core_dir}/player.cpp
  ${velquor_core_dir}/player_views.cpp
  ${velquor_core_dir}/resonant_filter.cpp
  ${velquor_core_dir}/scream_effects.cpp
  ${velquor_core_dir}/sequencer.cpp
  ${velquor_core_dir}/voice.cpp
  ${VELQUOR_MODULE_LOADER_SOURCES})
