// SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

// The page's side of the audio sink (audio_sink.cpp), the functions page.h declares for it:
// a Web Audio output at the stream's own rate (the browser converts it to the device's),
// made at the first click or key, since browsers let a page sound only after one. It plays
// through an AudioWorklet (worklet.js, from the page's own folder); a page without one (not
// a secure context, an old browser) schedules the blocks as buffers one after the other.
// Linked into the program as an emscripten library.
//
// The page's figures, for the curious and for the tests: `kvraAudio` holds the output's
// kind, the frames played, the loudest sample, the queue (the latency) and the frames of
// silence played while the queue was empty.

mergeInto(LibraryManager.library, {
    $KvraAudio__postset: 'KvraAudio.listen();',
    $KvraAudio: {
        wanted: null,  // {rate, channels, longestLeadMs} of the stream, while there is one
        context: null,
        node: null,      // the worklet's node; null with the buffers
        buffers: false,  // no worklet: the blocks are scheduled as buffers
        playing: false,  // what is posted is heard
        next: 0,         // with the buffers: when the next block starts
        outputs: 0,
        reports: 0,
        queued: 0,
        starved: 0,      // frames of silence with an empty queue, over all outputs
        lastStarved: 0,  // the current output's own count, as last reported
        spells: 0,       // dry spells that a longer lead would have bridged, over all outputs
        lastSpells: 0,
        total: 0,          // with the buffers: frames scheduled
        activated: false,  // a click or key has come

        // The figures, begun afresh for each output.
        figures: function(kind) {
            var rate = KvraAudio.wanted ? KvraAudio.wanted.rate : 0;
            window.kvraAudio = {
                output: kind,
                rate: rate,
                played: 0,
                peak: 0,
                queueMs: 0,      // at the last report
                meanQueueMs: 0,  // over the last few seconds
                leadMs: 0,
                starvedFrames: 0,
                outputLatencyMs: 0,
                reports: 0,
            };
        },

        // From the program's start: the player's own clicks and keys, the ones that let a page
        // sound (and those the page had before this program, in the program before it).
        listen: function() {
            if (Module['gestured'] && Module['gestured']()) KvraAudio.activated = true;
            ['keydown', 'mousedown', 'pointerup', 'touchend'].forEach(function(
                type) { window.addEventListener(type, KvraAudio.gesture, true); });
        },

        gesture: function(event) {
            var audio = KvraAudio;
            if (!event.isTrusted || event.key == 'Escape') return;
            audio.activated = true;
            if (audio.wanted && !audio.context) {
                audio.create();
            } else if (audio.context && audio.context.state == 'suspended') {
                audio.context.resume();
            }
        },

        create: function() {
            var audio = KvraAudio, wanted = audio.wanted;
            var Context = window.AudioContext || window.webkitAudioContext;
            try {
                audio.context = new Context({sampleRate: wanted.rate, latencyHint: 'interactive'});
            } catch (e) {
                console.warn('kvra: no audio output at ' + wanted.rate + ' Hz: ' + e.message);
                audio.wanted = null;
                return;
            }
            var context = audio.context;
            var started = function(kind) {
                if (audio.context !== context) return;  // closed meanwhile
                audio.playing = true;
                ++audio.outputs;
                audio.figures(kind);
            };
            var useBuffers = function() {
                audio.buffers = true;
                audio.next = 0;
                started('buffers');
            };
            if (!context.audioWorklet || typeof AudioWorkletNode == 'undefined')
                return useBuffers();
            context.audioWorklet.addModule('worklet.js')
                .then(
                    function() {
                        if (audio.context !== context) return;
                        audio.node = new AudioWorkletNode(context, 'kvra-output', {
                            numberOfInputs: 0,
                            outputChannelCount: [wanted.channels],
                            processorOptions: {
                                channels: wanted.channels,
                                longestLead: Math.round(wanted.rate * wanted.longestLeadMs / 1000),
                            },
                        });
                        audio.node.port.onmessage = function(e) { audio.report(e.data, context); };
                        audio.node.connect(context.destination);
                        started('worklet');
                    },
                    function(error) {
                        if (audio.context !== context) return;
                        console.warn('kvra: no audio worklet (' + error + '); buffers instead');
                        useBuffers();
                    });
        },

        report: function(data, context) {
            var audio = KvraAudio;
            if (audio.context !== context) return;
            ++audio.reports;
            audio.queued = data.queued;
            audio.starved += data.starved - audio.lastStarved;
            audio.lastStarved = data.starved;
            audio.spells += data.spells - audio.lastSpells;
            audio.lastSpells = data.spells;
            audio.note(data.played, data.peak);
            if (data.done) audio.end();
        },

        // The figures after a report of the output.
        note: function(played, peak) {
            var audio = KvraAudio, figures = window.kvraAudio;
            var rate = audio.wanted ? audio.wanted.rate : audio.context.sampleRate;
            figures.played = played;
            figures.peak = Math.max(figures.peak, peak);
            figures.queueMs = 1000 * audio.queued / rate;
            // The mean of the last few seconds' reports.
            figures.meanQueueMs +=
                (figures.queueMs - figures.meanQueueMs) / Math.min(figures.reports + 1, 256);
            figures.reports += 1;
            figures.starvedFrames = audio.starved;
            var context = audio.context;
            figures.outputLatencyMs =
                1000 * ((context.baseLatency || 0) + (context.outputLatency || 0));
        },

        // With the buffers: one block more at the end of the chain.
        schedule: function(samples, frames, lead) {
            var audio = KvraAudio, context = audio.context, channels = audio.wanted.channels;
            var rate = audio.wanted.rate, now = context.currentTime;
            var figures = window.kvraAudio;
            if (audio.next < now) {
                if (audio.next > 0) {
                    var spell = Math.round((now - audio.next) * rate);
                    audio.starved += spell;
                    if (spell < audio.wanted.longestLeadMs * rate / 1000) ++audio.spells;
                }
                audio.next = now;
            }
            // A chain far longer than the lead (the output was suspended) takes no more.
            if ((audio.next - now) * rate > 3 * lead) return;
            var buffer = context.createBuffer(channels, frames, rate);
            for (var c = 0; c < channels; ++c) {
                var data = buffer.getChannelData(c);
                for (var i = 0; i < frames; ++i) {
                    data[i] = samples[i * channels + c];
                    figures.peak = Math.max(figures.peak, Math.abs(data[i]));
                }
            }
            var source = context.createBufferSource();
            source.buffer = buffer;
            source.connect(context.destination);
            source.start(audio.next);
            audio.next += frames / rate;
            audio.total += frames;
            audio.queued = Math.round((audio.next - now) * rate);
            ++audio.reports;
            audio.note(audio.total - audio.queued, 0);
        },

        end: function() {
            var audio = KvraAudio;
            if (audio.context) audio.context.close();
            audio.context = null;
            audio.node = null;
            audio.buffers = false;
            audio.playing = false;
            audio.total = 0;
            audio.lastStarved = 0;
            audio.lastSpells = 0;
        },
    },

    kvra_audio_open__deps: ['$KvraAudio'],
    kvra_audio_open: function(rate, channels, longestLeadMs) {
        var audio = KvraAudio;
        if (!(window.AudioContext || window.webkitAudioContext)) return 0;
        audio.end();
        audio.wanted = {rate: rate, channels: channels, longestLeadMs: longestLeadMs};
        // After the first click or key the output may start at once (a browser that still
        // holds it back starts it at the next one).
        if (audio.activated) audio.create();
        return 1;
    },

    kvra_audio_close__deps: ['$KvraAudio'],
    kvra_audio_close: function() {
        KvraAudio.end();
        KvraAudio.wanted = null;
    },

    kvra_audio_finish__deps: ['$KvraAudio'],
    kvra_audio_finish: function() {
        var audio = KvraAudio;
        audio.wanted = null;
        if (audio.node) {
            audio.node.port.postMessage('finish');  // its last report closes the output
        } else if (audio.context) {
            var context = audio.context;
            setTimeout(function() {
                if (audio.context === context) audio.end();
            }, Math.max(0, 1000 * (audio.next - context.currentTime)) + 100);
        }
    },

    kvra_audio_post__deps: ['$KvraAudio'],
    kvra_audio_post: function(samples, frames, lead) {
        var audio = KvraAudio;
        if (!audio.playing) return;
        var count = frames * audio.wanted.channels;
        var block = HEAPF32.slice(samples >> 2, (samples >> 2) + count);
        window.kvraAudio.leadMs = 1000 * lead / audio.wanted.rate;
        if (audio.node) {
            audio.node.port.postMessage({samples: block, lead: lead}, [block.buffer]);
        } else {
            audio.schedule(block, frames, lead);
        }
    },

    kvra_audio_status__deps: ['$KvraAudio'],
    kvra_audio_status: function(status) {
        var audio = KvraAudio, at = status >> 2;
        HEAP32[at] = audio.outputs;
        HEAP32[at + 1] = audio.reports;
        HEAP32[at + 2] = audio.queued;
        HEAP32[at + 3] = audio.spells;
        HEAP32[at + 4] = audio.playing ? 1 : 0;
    },
});
