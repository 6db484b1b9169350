// SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

// The page's audio output on the browser's audio thread (an AudioWorklet processor): plays
// the stream that the program posts, block by block, from a queue. The program renders a
// lead ahead of its clock, so the queue is that long after each block; what the queue holds
// is the latency, which this reports to the page every few render quanta, with the frames
// played, the frames of silence played with the queue empty and the loudest sample so far.
// When the queue has run dry, the program comes late with the frames it missed: they are
// dropped, down to the lead, so that the sound stays in time with the picture. A dry spell
// shorter than the longest lead is one that a longer lead would have bridged: those are
// counted for the program, which then renders further ahead.

class KvraOutput extends AudioWorkletProcessor {
    constructor(options) {
        super();
        this.channels = options.processorOptions.channels;
        this.longestLead = options.processorOptions.longestLead;  // frames
        this.blocks = [];  // Float32Arrays of interleaved samples
        this.at = 0;       // samples of the first block already played
        this.queued = 0;   // frames
        this.played = 0;
        this.starved = 0;
        this.late = false;  // the queue ran dry since the last block
        this.spell = 0;     // frames of the dry spell now
        this.spells = 0;    // dry spells that a longer lead would have bridged
        this.fed = false;   // a block has come: an empty queue is now a dry one
        this.finishing = false;
        this.peak = 0;
        this.quanta = 0;
        this.port.onmessage = event => this.receive(event.data);
    }

    receive(data) {
        if (data == 'finish') {
            this.finishing = true;
            return;
        }
        this.blocks.push(data.samples);
        this.queued += data.samples.length / this.channels;
        this.fed = true;
        // Late frames go, and so does a queue far longer than the lead (the output was
        // suspended while the program went on).
        if (this.late || this.queued > 3 * data.lead) this.drop(this.queued - data.lead);
        if (this.late && this.spell < this.longestLead) ++this.spells;
        this.late = false;
        this.spell = 0;
    }

    drop(frames) {
        while (frames > 0 && this.blocks.length) {
            const left = (this.blocks[0].length - this.at) / this.channels;
            const n = Math.min(left, frames);
            this.at += n * this.channels;
            this.queued -= n;
            frames -= n;
            if (this.at == this.blocks[0].length) {
                this.blocks.shift();
                this.at = 0;
            }
        }
    }

    process(inputs, outputs) {
        const out = outputs[0];
        const frames = out[0].length;
        for (let i = 0; i < frames; ++i) {
            if (this.queued == 0) {
                for (let c = 0; c < out.length; ++c) out[c][i] = 0;
                if (this.fed && !this.finishing) {
                    ++this.starved;
                    ++this.spell;
                    this.late = true;
                }
                continue;
            }
            const block = this.blocks[0];
            for (let c = 0; c < out.length; ++c) {
                const v = block[this.at + Math.min(c, this.channels - 1)];
                out[c][i] = v;
                if (v > this.peak) this.peak = v;
                if (-v > this.peak) this.peak = -v;
            }
            this.at += this.channels;
            --this.queued;
            ++this.played;
            if (this.at == block.length) {
                this.blocks.shift();
                this.at = 0;
            }
        }
        const done = this.finishing && this.queued == 0;
        // Every eighth quantum (46 ms at 22050 Hz): each report is a task of the page's,
        // which costs it about as much as a wake of the program.
        if (++this.quanta % 8 == 0 || done) {
            this.port.postMessage({
                played: this.played,
                queued: this.queued,
                starved: this.starved,
                spells: this.spells,
                peak: this.peak,
                done: done
            });
        }
        return !done;
    }
}

registerProcessor('kvra-output', KvraOutput);
