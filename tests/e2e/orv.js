'use strict';
// Writes object files (.orv): the archive bytes of one menu's settings, the
// only way to give an object settings other than its defaults from outside.

function int32(value) {
  const b = Buffer.alloc(4);
  b.writeInt32LE(value | 0);
  return b;
}

function uint32(value) {
  const b = Buffer.alloc(4);
  b.writeUInt32LE(value >>> 0);
  return b;
}

function count(n) {
  if (n < 0xffff) {
    const b = Buffer.alloc(2);
    b.writeUInt16LE(n);
    return b;
  }
  return Buffer.concat([Buffer.from([0xff, 0xff]), uint32(n)]);
}

// Marker FF FE FF, the length in UTF-16 code units, the code units.
function string(text) {
  const units = Buffer.from(text, 'utf16le');
  const length = text.length;
  let prefix;
  if (length < 0xff) {
    prefix = Buffer.from([length]);
  } else if (length < 0xfffe) {
    prefix = Buffer.alloc(3);
    prefix[0] = 0xff;
    prefix.writeUInt16LE(length, 1);
  } else {
    prefix = Buffer.concat([Buffer.from([0xff, 0xff, 0xff]), uint32(length)]);
  }
  return Buffer.concat([Buffer.from([0xff, 0xfe, 0xff]), prefix, units]);
}

function item(it) {
  const parts = [
    string(it.text || ''), string(it.url || ''), string(it.target || ''),
    string(it.reservedText || ''), string(it.title || ''),
    uint32(it.color === undefined ? 0x0000ff : it.color),
  ];
  const subItems = it.subItems || [];
  parts.push(count(subItems.length), ...subItems.map(item));
  return Buffer.concat(parts);
}

// A new object's settings; tests change the fields they are about.
function defaults() {
  return {
    id: 0,
    menuItems: [
      { text: 'Email', color: 0xc0c0c0 },
      { text: 'Facebook', color: 0x949494 },
      { text: 'Instagram', color: 0x808080 },
      { text: 'Twitter', color: 0x606060 },
      { text: 'YouTube', color: 0x383838 },
    ],
    fontName: 'Arial', fontSize: -1, alignment: 2, fontStyle: 0,
    textColor: 0xffffff, textHoverColor: 0x000000,
    reservedColor1: 0x424242, reservedColor2: 0xa9a9a9, reservedFlag1: 1,
    duration: 500, easing: 5, reservedFlag2: 1, iconSize: 32,
    iconColor: 0xffffff, backgroundColor: 0x424242,
    iconHoverColor: 0xffffff, backgroundHoverColor: 0x424242,
    reservedValue2: 0, startAngle: 200, triggerText: '=', startScale: '0.5',
    extraOffset: 0, endScale: '1.0', shape: 0,
    breakpointData: { '-1': '-1' },
  };
}

function encode(s) {
  const map = Object.entries(s.breakpointData);
  return Buffer.concat([
    int32(100), int32(s.id),
    count(s.menuItems.length), ...s.menuItems.map(item),
    string(s.fontName), int32(s.fontSize), int32(s.alignment), int32(s.fontStyle),
    uint32(s.textColor), uint32(s.textHoverColor),
    uint32(s.reservedColor1), uint32(s.reservedColor2),
    int32(s.reservedFlag1), int32(s.duration), int32(s.easing), int32(s.reservedFlag2),
    int32(s.iconSize), uint32(s.iconColor), uint32(s.backgroundColor),
    uint32(s.iconHoverColor), uint32(s.backgroundHoverColor),
    int32(s.reservedValue2), int32(s.startAngle),
    string(s.triggerText), string(s.startScale), int32(s.extraOffset),
    string(s.endScale), int32(s.shape),
    count(map.length), ...map.flatMap(([k, v]) => [string(k), string(v)]),
  ]);
}

module.exports = { defaults, encode };
