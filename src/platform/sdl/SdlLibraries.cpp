// The window, text, picture and sound libraries, opened when the game first calls one of their
// functions (engine/core/LazyLibrary.h says why). Every function of theirs that the game, its
// tests, benchmarks and tools call has a line here; a call to one without a line does not link.

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_mixer.h>
#include <SDL_ttf.h>

#include "engine/core/LazyLibrary.h"

namespace {

// Stands in for linking against SDL and its three companion libraries: four library objects, then
// one line per function that ties the function's name and signature to the object it is found in.
// A call in the program is written as usual and lands on the definition made here, which reaches
// the real function through its library object. The objects are shared by all the lines that name
// them. Being constinit, they are set up at compile time, so a call made while other globals are
// still being constructed already finds them ready.
constinit engine::LazyLibrary sdl("libSDL2-2.0.so.0", "libsdl2-2.0-0");
// The first string is the shared object's file name with its major version, as the system's loader
// looks it up; the second has the form of a Debian package name, which spells the same library
// differently.
constinit engine::LazyLibrary ttf("libSDL2_ttf-2.0.so.0", "libsdl2-ttf-2.0-0");
// SDL_image hands out SDL_Surface objects that belong to SDL itself, so a picture loaded through
// this library is freed with SDL_FreeSurface from the sdl group.
constinit engine::LazyLibrary image("libSDL2_image-2.0.so.0", "libsdl2-image-2.0-0");
// A separate object from the others, so that a run which makes no Mix_ call has no need of the
// sound library.
constinit engine::LazyLibrary mixer("libSDL2_mixer-2.0.so.0", "libsdl2-mixer-2.0-0");

}  // namespace

// The arguments are the library object, the return type, the function's name and then its
// parameter types in order; a function without parameters ends at its name, as SDL_GetError does.
// The types have to agree with the declarations in the headers included above, because callers are
// compiled against those. The library must be the one that exports the name:
// TTF_RenderUTF8_Blended belongs to ttf although it returns an SDL type. TTF_GetError,
// IMG_GetError and Mix_GetError need no lines, being macros for SDL_GetError.
SA_LAZY_FUNCTION(sdl, int, SDL_InitSubSystem, Uint32)
SA_LAZY_FUNCTION(sdl, void, SDL_QuitSubSystem, Uint32)
SA_LAZY_FUNCTION(sdl, const char*, SDL_GetError)
SA_LAZY_FUNCTION(sdl, char*, SDL_getenv, const char*)
SA_LAZY_FUNCTION(sdl, void, SDL_Delay, Uint32)
SA_LAZY_FUNCTION(sdl, Uint64, SDL_GetPerformanceCounter)
SA_LAZY_FUNCTION(sdl, Uint64, SDL_GetPerformanceFrequency)
SA_LAZY_FUNCTION(sdl, SDL_TimerID, SDL_AddTimer, Uint32, SDL_TimerCallback, void*)

SA_LAZY_FUNCTION(sdl, const char*, SDL_GetCurrentVideoDriver)
SA_LAZY_FUNCTION(sdl, int, SDL_GetNumVideoDisplays)
SA_LAZY_FUNCTION(sdl, int, SDL_GetCurrentDisplayMode, int, SDL_DisplayMode*)
SA_LAZY_FUNCTION(sdl, SDL_Window*, SDL_CreateWindow, const char*, int, int, int, int, Uint32)
SA_LAZY_FUNCTION(sdl, void, SDL_DestroyWindow, SDL_Window*)
SA_LAZY_FUNCTION(sdl, void, SDL_GetWindowSize, SDL_Window*, int*, int*)
SA_LAZY_FUNCTION(sdl, int, SDL_GetWindowDisplayIndex, SDL_Window*)
SA_LAZY_FUNCTION(sdl, void, SDL_MinimizeWindow, SDL_Window*)

SA_LAZY_FUNCTION(sdl, SDL_Renderer*, SDL_CreateRenderer, SDL_Window*, int, Uint32)
SA_LAZY_FUNCTION(sdl, void, SDL_DestroyRenderer, SDL_Renderer*)
SA_LAZY_FUNCTION(sdl, int, SDL_GetRendererInfo, SDL_Renderer*, SDL_RendererInfo*)
SA_LAZY_FUNCTION(sdl, int, SDL_GetRendererOutputSize, SDL_Renderer*, int*, int*)
SA_LAZY_FUNCTION(sdl, SDL_Texture*, SDL_CreateTexture, SDL_Renderer*, Uint32, int, int, int)
SA_LAZY_FUNCTION(sdl, void, SDL_DestroyTexture, SDL_Texture*)
SA_LAZY_FUNCTION(sdl, int, SDL_UpdateTexture, SDL_Texture*, const SDL_Rect*, const void*, int)
SA_LAZY_FUNCTION(sdl, int, SDL_RenderClear, SDL_Renderer*)
SA_LAZY_FUNCTION(sdl, int, SDL_RenderCopy, SDL_Renderer*, SDL_Texture*, const SDL_Rect*,
                 const SDL_Rect*)
SA_LAZY_FUNCTION(sdl, void, SDL_RenderPresent, SDL_Renderer*)

SA_LAZY_FUNCTION(sdl, SDL_Surface*, SDL_CreateRGBSurfaceWithFormat, Uint32, int, int, int, Uint32)
SA_LAZY_FUNCTION(sdl, SDL_Surface*, SDL_ConvertSurfaceFormat, SDL_Surface*, Uint32, Uint32)
SA_LAZY_FUNCTION(sdl, void, SDL_FreeSurface, SDL_Surface*)
SA_LAZY_FUNCTION(sdl, int, SDL_FillRect, SDL_Surface*, const SDL_Rect*, Uint32)
SA_LAZY_FUNCTION(sdl, SDL_RWops*, SDL_RWFromConstMem, const void*, int)

SA_LAZY_FUNCTION(sdl, int, SDL_PollEvent, SDL_Event*)
SA_LAZY_FUNCTION(sdl, int, SDL_WaitEventTimeout, SDL_Event*, int)
SA_LAZY_FUNCTION(sdl, int, SDL_PushEvent, SDL_Event*)
SA_LAZY_FUNCTION(sdl, void, SDL_StartTextInput)
SA_LAZY_FUNCTION(sdl, void, SDL_StopTextInput)
SA_LAZY_FUNCTION(sdl, SDL_bool, SDL_IsTextInputActive)
SA_LAZY_FUNCTION(sdl, void, SDL_SetTextInputRect, const SDL_Rect*)

SA_LAZY_FUNCTION(sdl, SDL_AudioStream*, SDL_NewAudioStream, SDL_AudioFormat, Uint8, int,
                 SDL_AudioFormat, Uint8, int)
SA_LAZY_FUNCTION(sdl, int, SDL_AudioStreamPut, SDL_AudioStream*, const void*, int)
SA_LAZY_FUNCTION(sdl, int, SDL_AudioStreamGet, SDL_AudioStream*, void*, int)
SA_LAZY_FUNCTION(sdl, int, SDL_AudioStreamAvailable, SDL_AudioStream*)
SA_LAZY_FUNCTION(sdl, int, SDL_AudioStreamFlush, SDL_AudioStream*)
SA_LAZY_FUNCTION(sdl, void, SDL_FreeAudioStream, SDL_AudioStream*)

SA_LAZY_FUNCTION(ttf, int, TTF_Init)
SA_LAZY_FUNCTION(ttf, void, TTF_Quit)
SA_LAZY_FUNCTION(ttf, TTF_Font*, TTF_OpenFont, const char*, int)
SA_LAZY_FUNCTION(ttf, void, TTF_CloseFont, TTF_Font*)
SA_LAZY_FUNCTION(ttf, int, TTF_FontLineSkip, const TTF_Font*)
SA_LAZY_FUNCTION(ttf, void, TTF_SetFontHinting, TTF_Font*, int)
SA_LAZY_FUNCTION(ttf, void, TTF_SetFontOutline, TTF_Font*, int)
SA_LAZY_FUNCTION(ttf, int, TTF_SizeUTF8, TTF_Font*, const char*, int*, int*)
SA_LAZY_FUNCTION(ttf, SDL_Surface*, TTF_RenderUTF8_Blended, TTF_Font*, const char*, SDL_Color)

SA_LAZY_FUNCTION(image, int, IMG_Init, int)
SA_LAZY_FUNCTION(image, void, IMG_Quit)
SA_LAZY_FUNCTION(image, SDL_Surface*, IMG_Load, const char*)
SA_LAZY_FUNCTION(image, SDL_Surface*, IMG_Load_RW, SDL_RWops*, int)
SA_LAZY_FUNCTION(image, int, IMG_SavePNG, SDL_Surface*, const char*)
SA_LAZY_FUNCTION(image, int, IMG_SaveJPG, SDL_Surface*, const char*, int)

SA_LAZY_FUNCTION(mixer, int, Mix_OpenAudio, int, Uint16, int, int)
SA_LAZY_FUNCTION(mixer, void, Mix_CloseAudio)
SA_LAZY_FUNCTION(mixer, int, Mix_QuerySpec, int*, Uint16*, int*)
SA_LAZY_FUNCTION(mixer, int, Mix_AllocateChannels, int)
SA_LAZY_FUNCTION(mixer, Mix_Chunk*, Mix_QuickLoad_RAW, Uint8*, Uint32)
SA_LAZY_FUNCTION(mixer, void, Mix_FreeChunk, Mix_Chunk*)
SA_LAZY_FUNCTION(mixer, int, Mix_PlayChannel, int, Mix_Chunk*, int)
SA_LAZY_FUNCTION(mixer, int, Mix_HaltChannel, int)
SA_LAZY_FUNCTION(mixer, int, Mix_Playing, int)
SA_LAZY_FUNCTION(mixer, int, Mix_Volume, int, int)
