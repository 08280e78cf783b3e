// Drives the lighting SDK server with the openrgb-sdk package: lists the controllers,
// sets a mode and colours on each, saves them, and prints what it found as JSON.
// Usage: node client.js PORT
const { Client } = require('openrgb-sdk');

const rgb = (red, green, blue) => ({ red, green, blue });

async function main() {
    const client = new Client('quobel e2e', +process.argv[2], '127.0.0.1');
    await client.connect(5000);
    const before = await client.getAllControllerData();
    const [mouse, keyboard, pad] = [0, 1, 2];

    await client.saveMode(mouse, { name: 'Breathing', speed: 3, colorMode: 2, colors: [rgb(255, 0, 0), rgb(0, 0, 255)] });

    client.setCustomMode(keyboard);
    const keys = before[keyboard].leds.length;
    const colours = [];
    for (let i = 0; i < keys; ++i) colours.push(rgb((i * 37) % 256, (i * 11) % 256, 255 - (i % 256)));
    client.updateLeds(keyboard, colours);
    client.updateSingleLed(keyboard, 0, rgb(1, 2, 3));
    await client.saveMode(keyboard, { name: before[keyboard].modes[before[keyboard].modes.length - 1].name });

    await client.saveMode(pad, { name: 'Colour cycle', speed: 1, colorMode: 2, colors: [rgb(0, 255, 0), rgb(255, 255, 255)] });

    const after = await client.getAllControllerData();
    client.disconnect();
    const view = (d) => ({
        name: d.name,
        type: d.type,
        zones: d.zones.map((z) => ({ name: z.name, type: z.type, leds: z.ledsCount,
                                     height: z.matrix ? z.matrix.height : 0, width: z.matrix ? z.matrix.width : 0 })),
        leds: d.leds.length,
        ledNames: d.leds.slice(0, 3).map((l) => l.name),
        activeMode: d.modes[d.activeMode].name,
        mode: d.modes[d.activeMode],
        colours: d.colors.slice(0, 3),
    });
    console.log(JSON.stringify({ count: before.length, before: before.map(view), after: after.map(view) }));
}

main().then(() => process.exit(0), (e) => {
    console.error('client failed:', e);
    process.exit(1);
});
